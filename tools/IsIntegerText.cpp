/*
 * Rejects empty text first, then stops at the first foreign character.
 */
#include "IsIntegerText.h"

bool IsIntegerText(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c != '+' && c != '-' && (c < '0' || c > '9'))
            return false;
    }
    return true;
}
