/*
 * Keeps master and scene recalls in two separate multimaps from recall id to node id. The public
 * methods only choose the map and pass it to one shared pair of helpers, so both kinds follow the
 * same rules.
 */
#include "objects/RecallTable.h"

#include <set>

namespace Kst {

namespace {

void setRecall(RecallTable::RecallMap& recalls, UWord recallId, const std::vector<UWord>& nodeIds)
{
    // Erasing first makes this a replacement; without it a second call would append. An empty list
    // leaves the recall without entries.
    recalls.erase(recallId);
    for (UWord nodeId : nodeIds)
        recalls.emplace(recallId, nodeId);
}

void getRecall(const RecallTable::RecallMap& recalls, UWord recallId, std::vector<UWord>& nodeIds)
{
    nodeIds.clear();
    // Equal keys keep insertion order: nodes 3, 1, 3 come back as 3, 1, 3. An unknown id gives an
    // empty list.
    const auto range = recalls.equal_range(recallId);
    for (auto it = range.first; it != range.second; ++it)
        nodeIds.push_back(it->second);
}

} // namespace

void RecallTable::setMasterRecall(UWord recallId, const std::vector<UWord>& nodeIds)
{
    setRecall(m_masterRecalls, recallId, nodeIds);
}

void RecallTable::setSceneRecall(UWord recallId, const std::vector<UWord>& nodeIds)
{
    setRecall(m_sceneRecalls, recallId, nodeIds);
}

void RecallTable::getMasterRecall(UWord recallId, std::vector<UWord>& nodeIds) const
{
    getRecall(m_masterRecalls, recallId, nodeIds);
}

void RecallTable::getSceneRecall(UWord recallId, std::vector<UWord>& nodeIds) const
{
    getRecall(m_sceneRecalls, recallId, nodeIds);
}

void RecallTable::getAllNodeIds(std::vector<UWord>& nodeIds) const
{
    // The set merges both maps: master nodes 3, 1 and scene nodes 3, 2 give 1, 2, 3.
    std::set<UWord> all;
    for (const RecallMap::value_type& entry : m_masterRecalls)
        all.insert(entry.second);
    for (const RecallMap::value_type& entry : m_sceneRecalls)
        all.insert(entry.second);
    nodeIds.assign(all.begin(), all.end());
}

} // namespace Kst
