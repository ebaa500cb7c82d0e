/*
 * Checks two small helpers: the integer check looks at which characters occur and not at whether
 * they form a number, and the list helper destroys the records a list owns.
 */
#include "FreeListItems.h"
#include "IsIntegerText.h"

#include <gtest/gtest.h>

TEST(IsIntegerText, checksCharactersOnly)
{
    for (const char* yes : {"0", "500", "-1", "+7", "+-", "1-2", "--5", "99999999999"})
        EXPECT_TRUE(IsIntegerText(yes)) << yes;
    for (const char* no : {"", "abc", "12a", " 1", "1 ", "1.5", "\xD9\xA1"})
        EXPECT_FALSE(IsIntegerText(no)) << no;
}

TEST(FreeListItems, releasesEveryRecordAndEmptiesTheList)
{
    struct Counted {
        // Points outside the record, so the count outlives it.
        int* released;
        ~Counted() { ++*released; }
    };
    int released = 0;
    std::vector<std::unique_ptr<Counted>> items;
    for (int i = 0; i < 3; ++i)
        items.emplace_back(new Counted{&released});
    FreeListItems(items);
    EXPECT_EQ(released, 3);
    EXPECT_TRUE(items.empty());
}
