#pragma once
// What a screen reader is told about a picture control (TImage) according to
// its kind: Qt's own account for a plain picture, an invisible one for a
// decoration, a button or link with its click (and a link's menu) as actions.

namespace framework {

// Makes Qt ask here for the pictures' accessible accounts; once is enough.
void UseAccessibleImages();

}  // namespace framework
