#pragma once

#include <set>
#include <vector>

/** Makes `selected` hold exactly these ids, given rising, in one pass over both: ids already
    selected keep their nodes and new ones go in beside their neighbours, so that selecting a whole
    large sketch, or selecting it again, costs only what changes. */
inline void selectExactly (std::set<int>& selected, const std::vector<int>& risingIds)
{
    auto at = selected.begin();

    for (const int id : risingIds)
    {
        while (at != selected.end() && *at < id)
            at = selected.erase (at);

        if (at != selected.end() && *at == id)
            ++at;
        else
            selected.insert (at, id);
    }

    selected.erase (at, selected.end());
}
