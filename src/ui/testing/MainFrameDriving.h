#pragma once

// Driving the main window as the user does: its menus with clicks, its
// message boxes answered as they show.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "ui/shell/MainFrame.h"

// Counts the message boxes that show and answers each with `button`, as long
// as it lives.
struct MessageBoxWatch {
    explicit MessageBoxWatch(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->button(button)->click();
            }
        });
        timer.start(10);
    }
    QTimer timer;
    QStringList texts;
};

// Opens the menu bar's menu `title` with a click.
inline QMenu* OpenMenu(CMainFrame& frame, const QString& title)
{
    QMenuBar* bar = frame.menuBar();
    for (QAction* top : bar->actions()) {
        if (top->text() != title)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        return QTest::qWaitForWindowExposed(top->menu()) ? top->menu() : nullptr;
    }
    return nullptr;
}

inline QAction* EntryOf(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Opens the menu bar's menu `title` with a click and clicks its entry `text`.
inline bool ClickMenuEntry(CMainFrame& frame, const QString& title, const QString& text)
{
    QMenu* menu = OpenMenu(frame, title);
    QAction* entry = menu ? EntryOf(menu, text) : nullptr;
    if (!entry) {
        if (menu)
            menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return true;
}
