#pragma once
// The info window with a fake shell and a counted closing rule.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "framework/ExtCtrls.h"
#include "info/untInfo.h"
#include "fake/FakeShell.h"

class InfoWindow : public testing::Test {
 protected:
  platform::FakeShell shell;
  int closings = 0;
  lumitrax::TfrmInfo form{nullptr, shell, [this] { ++closings; }};

  void TearDown() override { form.Window()->hide(); }

  // Shown without a modal loop, so that the test drives it step by step.
  void Show() {
    form.Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  }
  QWindow* Handle() const { return form.Window()->windowHandle(); }
  // A point of a control in the window's coordinates, as the system reports them.
  QPoint At(const QWidget* control, QPoint point) const { return control->mapTo(form.Window(), point); }
  bool Closed() const { return !form.Visible(); }
};
