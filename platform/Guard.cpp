#include "Guard.h"

#include "Convert.h"
#include "Messages.h"
#include "PlatformMessages.h"
#include "TextFile.h"

#include <exception>
#include <new>
#include <stdexcept>

void RunGuarded(IMessageBoxes& boxes, const std::function<void()>& handler) noexcept
{
    QString message;
    try {
        handler();
        return;
    } catch (const TFileError& e) {
        message = QString::fromUtf8(e.what());
    } catch (const EConvertError& e) {
        message = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        message = QString::fromUtf8(msg::OutOfMemory);
    } catch (const std::length_error&) {
        message = QString::fromUtf8(msg::OutOfMemory);
    } catch (...) {
        // The library's own exceptions speak English; the box never shows that.
        message = QString::fromUtf8(pmsg::UnknownError);
    }
    try {
        boxes.ShowError(ErrorBoxText(message));
    } catch (...) {
        // Nothing is left to report with; the program goes on.
    }
}
