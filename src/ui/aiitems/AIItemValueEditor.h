#pragma once

#include <QDialog>
#include <QRect>

#include <functional>

#include "core/aiitems/AIItemEditor.h"
#include "core/aiitems/AIItemValueBinding.h"

class CAIItemValue;

// The in-place editor of one value: a borderless modal dialog laid over the
// cell (its placement), with one control that fills it. Enter stores the
// control's content in the value and closes the editor; content the kind
// cannot read is refused with one message and the editor stays open. Escape
// (or closing the window) leaves the value as it was, and destroys it when
// the edit had to create it. Nothing else ends an edit.
class CAIItemValueEditor : public QDialog, public CAIItemEditor {
    Q_OBJECT

public:
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;

    ~CAIItemValueEditor() override;

    // The rectangle the editor covers, in screen coordinates.
    void SetPlacement(const QRect& screenRect) { m_placement = screenRect; }
    const QRect& GetPlacement() const { return m_placement; }
    CAIItemValue* GetValue() const { return m_binding ? m_binding->GetValue() : nullptr; }
    // Whether the edit made the value, which Escape then destroys.
    bool CreatedValue() const { return m_binding && m_binding->CreatedValue(); }

    // Replaces the message box, for tests.
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }

    void accept() override;
    void reject() override;

    // Places an editor made by CAIItemValueEditorFactory on the cell and runs
    // it modally.
    static void RunOnCell(CAIItemEditor& editor, const QRect& screenRect);

protected:
    CAIItemValueEditor(CAIItemEditorFactory::Binding value, QWidget* parent);

    // The kind's control, which fills the editor.
    void SetControl(QWidget* control);
    // Show the value in the control; only called with a value.
    virtual void FillControl() = 0;
    // Store the control's content in the value; false when it was refused,
    // after the refusal has been shown.
    virtual bool StoreControl() = 0;
    void ShowMessage(const QString& text);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CAIItemEditorFactory::Binding m_binding;
    QWidget* m_pControl = nullptr;
    QRect m_placement;
    bool m_bInitialised = false;  // the size handling waits for the first showing
    MessageShower m_showMessage;
};
