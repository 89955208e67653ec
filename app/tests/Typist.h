// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModalHelper.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// The windows a command opens while it lives: the one of the title filled
// in by the user's hand (closed when the hand cannot go on), any other
// closed; their titles and the messages they showed noted.
class Typist {
public:
    Typist(const QString& title, std::function<::testing::AssertionResult(QWidget*)> fill)
        : answers([this, title, fill = std::move(fill)](QWidget* w) {
              windows << w->windowTitle();
              if (w->windowTitle() == title)
                  EXPECT_TRUE(fill(w)) << title.toStdString();
              else
                  w->close();
          })
    {
    }

    QStringList windows;
    ModalAnswerer answers;
};
