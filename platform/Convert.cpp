/*
 * Turns a decimal text into an int32_t: the digits add up to a positive 64-bit magnitude, and the
 * sign is applied last.
 */
#include "Convert.h"

#include "Messages.h"
#include "PlatformMessages.h"

#include <limits>

int32_t StrToInt(const QString& text)
{
    const auto fail = [&text] {
        return EConvertError(msg::Format(pmsg::NotAnInteger, text.toStdString()));
    };
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    if (i == text.size())
        throw fail();

    // Magnitude of the most negative value; a larger one fits no int32_t.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw fail();
        value = value * 10 + (c - u'0');
        // Checked after each digit, so value cannot overflow however long the text is. 2147483648
        // passes here, and the check after the loop then lets it through only with a minus sign.
        if (value > limit)
            throw fail();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        throw fail();
    return static_cast<int32_t>(value);
}
