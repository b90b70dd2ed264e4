/*
 * Carries one edit from the first showing to its commit or cancel. RunOnCell records the cell's
 * rectangle before exec, the first showEvent applies it and loads the control, and accept or
 * reject settles the binding before QDialog closes the window.
 */
#include "ui/aiitems/AIItemValueEditor.h"

#include <QKeyEvent>

#include "ui/dialogs/DynamicPropertySheet.h"

CAIItemValueEditor::CAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_binding(std::move(value))
    , m_showMessage(&CDynamicPropertySheet::ShowMessageBox)
{
    setModal(true);
}

CAIItemValueEditor::~CAIItemValueEditor() = default;

void CAIItemValueEditor::SetControl(QWidget* control)
{
    m_pControl = control;
    setFocusProxy(control);
}

// The control covers the editor whatever height it would choose itself, so
// that it lies exactly over the cell.
void CAIItemValueEditor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_bInitialised && m_pControl)
        m_pControl->setGeometry(rect());
}

void CAIItemValueEditor::showEvent(QShowEvent* event)
{
    // A later showing skips this block, so it cannot overwrite typed content. The flag is set
    // before setGeometry so that resizeEvent already sizes the control.
    if (!m_bInitialised) {
        m_bInitialised = true;
        if (m_placement.isValid())
            setGeometry(m_placement);
        if (m_pControl)
            m_pControl->setGeometry(rect());
        if (GetValue())
            FillControl();
    }
    QDialog::showEvent(event);
}

void CAIItemValueEditor::keyPressEvent(QKeyEvent* event)
{
    // QDialog itself would only click a default button on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAIItemValueEditor::accept()
{
    // A refused store returns before Commit, so the binding stays open for another try.
    if (GetValue() && !StoreControl())
        return;
    if (m_binding)
        m_binding->Commit();
    QDialog::accept();
}

void CAIItemValueEditor::reject()
{
    // QDialog sends both Escape and close() here.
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
