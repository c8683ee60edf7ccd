#pragma once
// What a screen reader is told about a picture control (TImage) according to
// its kind: Qt's own account for a plain picture, an invisible one for a
// decoration, a button or link with its click (and a link's menu) as actions.

class QObject;

namespace framework {

// Makes Qt ask here for the pictures' accessible accounts; once is enough.
void UseAccessibleImages();

// Drops the account Qt keeps for the object, so that the next one asked for
// is made anew: Qt makes one as soon as a listening reader is told of a
// change (a name set), and would keep it whatever the picture became after.
void ForgetAccessibleAccount(QObject* object);

}  // namespace framework
