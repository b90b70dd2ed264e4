/*
 * Wraps a recorded CEditStep as a QUndoCommand that has the document undo and redo it, and counts
 * in s_replaying the replays under way.
 */
#include "ui/shell/EditStepCommand.h"

#include "core/document/FMDoc.h"
#include "core/history/EditStep.h"
#include "ui/framework/Cp1252Text.h"

int CEditStepCommand::s_replaying = 0;

namespace {

// A name with an ampersand shows it, not a mnemonic.
QString MenuName(const std::string& name)
{
    return FromModelText(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The destructor counts down, so the count is right again even when a replay throws.
struct ReplayScope {
    int& depth;
    explicit ReplayScope(int& d) : depth(d) { ++depth; }
    ~ReplayScope() { --depth; }
};

}  // namespace

CEditStepCommand::CEditStepCommand(CFMDoc& doc, std::unique_ptr<CEditStep> step)
    : QUndoCommand(MenuName(step->GetName()))
    , m_doc(doc)
    , m_step(std::move(step))
{
}

CEditStepCommand::~CEditStepCommand()
{
    // Runs before m_step is destroyed, so the document is handed the address of a step that still
    // exists.
    m_doc.ForgetStep(m_step.get());
}

void CEditStepCommand::undo()
{
    ReplayScope scope(s_replaying);
    m_doc.UndoStep(*m_step);
}

void CEditStepCommand::redo()
{
    if (!m_bPushed) {
        m_bPushed = true;
        return;
    }
    ReplayScope scope(s_replaying);
    m_doc.RedoStep(*m_step);
}

std::size_t CEditStepCommand::Bytes() const
{
    return m_step->Bytes();
}
