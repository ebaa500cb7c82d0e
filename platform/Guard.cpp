#include "Guard.h"

#include "PlatformMessages.h"

#include <exception>

void RunGuarded(IMessageBoxes& boxes, const std::function<void()>& handler) noexcept
{
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QString::fromUtf8(pmsg::UnknownError);
    }
    try {
        boxes.ShowError(ErrorBoxText(message));
    } catch (...) {
        // Nothing is left to report with; the program goes on.
    }
}
