#include "aiitems/AIItemValueEditor.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "dialogs/DynamicPropertySheet.h"

CAIItemValueEditor::CAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_binding(std::move(value))
    , m_showMessage(&CDynamicPropertySheet::ShowMessageBox)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CAIItemValueEditor::~CAIItemValueEditor() = default;

void CAIItemValueEditor::SetControl(QWidget* control)
{
    layout()->addWidget(control);
    setFocusProxy(control);
}

void CAIItemValueEditor::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        if (m_placement.isValid())
            setGeometry(m_placement);
        if (GetValue())
            FillControl();
    }
    QDialog::showEvent(event);
}

void CAIItemValueEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAIItemValueEditor::accept()
{
    if (GetValue() && !StoreControl())
        return;
    if (m_binding)
        m_binding->Commit();
    QDialog::accept();
}

void CAIItemValueEditor::reject()
{
    if (m_binding)
        m_binding->Cancel();
    QDialog::reject();
}

void CAIItemValueEditor::ShowMessage(const QString& text)
{
    if (m_showMessage)
        m_showMessage(this, text);
}

// Only the factory's editors reach the model tree's runner.
void CAIItemValueEditor::RunOnCell(CAIItemEditor& editor, const QRect& screenRect)
{
    auto& valueEditor = static_cast<CAIItemValueEditor&>(editor);
    valueEditor.SetPlacement(screenRect);
    valueEditor.exec();
}
