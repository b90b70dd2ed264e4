/*
 * Turns a command's table entry into a QAction; the window variant builds on the plain one.
 */
#include "ui/resources/CommandAction.h"

#include <QAction>
#include <QWidget>

#include "ui/resources/Commands.h"
#include "ui/resources/ToolBarIcons.h"

QAction* MakeCommandAction(int id, QObject* parent)
{
    auto* action = new QAction(parent);
    // Set before the lookup, so that the placeholder carries its id too.
    action->setData(id);
    const CCommandInfo* command = FindCommand(id);
    if (!command) {
        qWarning("MakeCommandAction: command %d is not in the command table", id);
        action->setText(QStringLiteral("Unknown command %1").arg(id));
        action->setEnabled(false);
        return action;
    }
    action->setText(CommandText(*command));
    action->setShortcuts(CommandKeys(*command));
    action->setStatusTip(QString::fromLatin1(command->prompt));
    action->setIcon(ToolBarIcon(id));
    return action;
}

QAction* MakeWindowCommandAction(int id, QWidget& window)
{
    QAction* action = MakeCommandAction(id, &window);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Being the action's parent is not enough: its keys work only once it is added to a widget.
    window.addAction(action);
    return action;
}
