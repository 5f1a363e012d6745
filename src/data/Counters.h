#pragma once
// Every grant to the progress record and every counter in it goes through Grant: balances,
// experience and counters stop at the top (or bottom) of int instead of wrapping round, so a
// large balance plus a reward stays large rather than turning negative (and being reset).
#include <climits>

namespace tv {

inline void Grant(int& counter, long long amount) {
    long long sum = (long long)counter + amount;
    counter = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

}  // namespace tv
