/*
 * Makes Ctrl+Tab type a tab into an editor through an event filter, which first claims the key
 * from the shortcuts by accepting ShortcutOverride and then inserts the tab on the KeyPress that
 * follows.
 */
#include "TabKey.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

class TCtrlTabFilter : public QObject {
  public:
    // The editor is the parent and deletes the filter with itself.
    explicit TCtrlTabFilter(QPlainTextEdit& editor) : QObject(&editor), FEditor(editor) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // no shortcut may take the key from the editor
            return true;
        }
        // A read-only editor swallows the key too, unchanged.
        if (!FEditor.isReadOnly()) {
            QTextCursor cursor = FEditor.textCursor();
            cursor.insertText(QStringLiteral("\t"));
            FEditor.setTextCursor(cursor);
        }
        return true;
    }

  private:
    QPlainTextEdit& FEditor;
};

} // namespace

void LetCtrlTabTypeATab(QPlainTextEdit& editor) { editor.installEventFilter(new TCtrlTabFilter(editor)); }
