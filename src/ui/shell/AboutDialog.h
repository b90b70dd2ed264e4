#pragma once

#include <QDialog>

// "About TesselMDI": the version and the credits, with the components the
// program uses.
class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent = nullptr);

    static QString CreditsText();
};
