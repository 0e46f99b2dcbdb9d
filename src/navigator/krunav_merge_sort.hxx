// A stable bottom-up merge sort for orderings the libraries supply: their
// comparisons need not be strict weak orderings (rules disagree, items compare
// by several keys), which std::sort and std::stable_sort do not allow. The merge
// only ever reads inside the range, whatever the comparison answers.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

// before(a, b): a must come before b. Equal or unordered elements keep their order.
template <class T, class Before>
void KRUNAV__merge_sort(std::vector<T>& values, Before before) {
    const std::size_t n = values.size();
    std::vector<T> buffer(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) buffer[k++] = before(values[j], values[i]) ? values[j++] : values[i++];
            while (i < mid) buffer[k++] = values[i++];
            while (j < hi) buffer[k++] = values[j++];
        }
        values.swap(buffer);
    }
}
