#pragma once

#include <QUndoCommand>

#include <cstddef>
#include <memory>

class CEditStep;
class CFMDoc;

// One step of a document's history on its QUndoStack. The step was applied
// while it was recorded, so the redo that pushing it runs does nothing.
class CEditStepCommand : public QUndoCommand {
public:
    CEditStepCommand(CFMDoc& doc, std::unique_ptr<CEditStep> step);
    ~CEditStepCommand() override;
    CEditStepCommand(const CEditStepCommand&) = delete;
    CEditStepCommand& operator=(const CEditStepCommand&) = delete;

    void undo() override;
    void redo() override;
    // The bytes the step keeps.
    std::size_t Bytes() const;
    // Whether a step is being undone or redone just now: the history must
    // not be cleared under it.
    static bool IsReplaying() { return s_replaying > 0; }

private:
    CFMDoc& m_doc;
    std::unique_ptr<CEditStep> m_step;
    bool m_bPushed = false;
    static int s_replaying;
};
