/*
 * Collects a search text and its options and turns key presses and clicks into signals; the
 * searching is left to whoever listens. A listener answers QueryChanged by reading Query, and
 * reports the result back through ShowPosition. Being hidden counts as having no query, so opening
 * and closing the bar also starts and ends a search.
 */
#include "ui/find/FindBar.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"

CFindBar::CFindBar(int options, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(tr("Find:"), this));
    m_pText = new QLineEdit(this);
    m_pText->setClearButtonEnabled(true);
    m_pText->installEventFilter(this);
    layout->addWidget(m_pText, 1);
    connect(m_pText, &QLineEdit::textChanged, this, &CFindBar::QueryChanged);
    // Boxes that are not asked for stay null, which Query reads as unchecked.
    if (options & kNameOptions) {
        m_pWholeName = AddOption(tr("&Whole name"));
        m_pDottedPath = AddOption(tr("&Dotted path"));
    }
    if (options & kFilterOption)
        m_pFilter = AddOption(tr("F&ilter"));
    m_pPosition = new QLabel(this);
    layout->addWidget(m_pPosition);
    setFocusProxy(m_pText);
    hide();
}

void CFindBar::AddCommandsTo(QWidget& window)
{
    connect(MakeWindowCommandAction(ID_EDIT_FIND, window), &QAction::triggered, this, &CFindBar::Open);
    connect(MakeWindowCommandAction(ID_EDIT_FIND_NEXT, window), &QAction::triggered, this, &CFindBar::NextRequested);
    connect(MakeWindowCommandAction(ID_EDIT_FIND_PREVIOUS, window), &QAction::triggered, this,
            &CFindBar::PreviousRequested);
}

QCheckBox* CFindBar::AddOption(const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->installEventFilter(this);
    layout()->addWidget(box);
    connect(box, &QCheckBox::toggled, this, &CFindBar::QueryChanged);
    return box;
}

CFindQuery CFindBar::Query() const
{
    CFindQuery query;
    // The text survives closing, so a hidden bar must answer with an empty query explicitly.
    if (isHidden())
        return query;
    query.text = m_pText->text();
    query.wholeName = m_pWholeName && m_pWholeName->isChecked();
    query.dottedPath = m_pDottedPath && m_pDottedPath->isChecked();
    query.filter = m_pFilter && m_pFilter->isChecked();
    return query;
}

void CFindBar::Open()
{
    const bool wasHidden = isHidden();
    show();
    m_pText->setFocus(Qt::ShortcutFocusReason);
    m_pText->selectAll();
    // Reopening with the old text fires no textChanged, so the search is restarted here. When the
    // bar was already open, its query has not changed.
    if (wasHidden && !m_pText->text().isEmpty())
        emit QueryChanged();
}

void CFindBar::Close()
{
    if (isHidden())
        return;
    // Hiding comes first so that a handler of Closed that calls Query already gets the empty one.
    hide();
    emit Closed();
}

// `current` counts from zero: 2 and 12 give "3 of 12".
void CFindBar::ShowPosition(int current, int count)
{
    if (m_pText->text().isEmpty())
        m_pPosition->clear();
    else if (count == 0)
        m_pPosition->setText(tr("No match"));
    else
        m_pPosition->setText(tr("%1 of %2").arg(current + 1).arg(count));
}

QString CFindBar::PositionText() const
{
    return m_pPosition->text();
}

// Watches the text field and the option boxes: Escape closes from any of them, Enter counts in the
// text field alone. Returning true keeps the handled key from going further.
bool CFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        if (watched == m_pText && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (key->modifiers() & Qt::ShiftModifier)
                emit PreviousRequested();
            else
                emit NextRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
