// Changes to a handler list while it is being raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventList.h"

namespace tv {
namespace {

// Four handlers are added in all and two removed, one by itself while running, which leaves
// "third" and "added" at the end.
TEST(EventListTest, ChangesDuringARaiseTakeEffectForLaterHandlersAndTheNextRaise) {
    EventList<const std::string&> event;
    std::vector<std::string> calls;
    int second = 0, added = 0;
    // The ids are captured by reference, so the handler sees the value second gets later. It goes
    // on using its captures after removing itself, so the list must keep it alive until it
    // returns.
    int first = event.Add([&](const std::string& what) {
        calls.push_back("first " + what);
        event.Remove(first);   // itself
        event.Remove(second);  // one not yet run
        added = event.Add([&](const std::string& w) { calls.push_back("added " + w); });
    });
    second = event.Add([&](const std::string& what) { calls.push_back("second " + what); });
    event.Add([&](const std::string& what) { calls.push_back("third " + what); });

    event.Raise("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"first a", "third a"}));
    EXPECT_FALSE(event.Has(first));
    EXPECT_TRUE(event.Has(added));

    calls.clear();
    event.Raise("b");
    EXPECT_EQ(calls, (std::vector<std::string>{"third b", "added b"}));

    calls.clear();
    event.RaiseOne(added, "c");
    // Raising a removed id runs nothing, so calls holds just "added c".
    event.RaiseOne(second, "c");
    EXPECT_EQ(calls, (std::vector<std::string>{"added c"}));
    EXPECT_EQ(event.Count(), 2u);
}

}  // namespace
}  // namespace tv
