/*
 * Lays out an icon beside the version line, the credits from CreditsText in a read-only box, and
 * an OK button that accepts the dialog.
 */
#include "ui/shell/AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <QtGlobal>

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About TesselMDI"));
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("TesselMDI Version 0.1.0 NR"));
    auto* credits = new QPlainTextEdit(CreditsText());
    credits->setObjectName(QStringLiteral("credits"));
    credits->setReadOnly(true);
    credits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(version, 1);
    // A layout made with the dialog as its parent hands its widgets to the dialog, which deletes
    // them with itself; so the widgets above need no parent of their own.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(credits, 1);
    layout->addWidget(buttons);
    resize(440, 300);
}

QString CAboutDialog::CreditsText()
{
    // qVersion names the Qt library loaded at run time, which can be newer than the one the
    // program was built with.
    return tr("TesselMDI, a tool for cardinality-based feature modelling.\n"
              "Written by the TesselMDI team.\n"
              "\n"
              "Application uses following components:\n"
              "Qt %1 (The Qt Company Ltd. and other contributors), https://www.qt.io\n")
        .arg(QString::fromLatin1(qVersion()));
}
