#pragma once

#include "values/OxaType.h"

#include <map>
#include <vector>

namespace Kst {

// The master and scene recalls of a design: per recall id the node ids it
// names, in the order given.
class RecallTable
{
public:
    typedef std::multimap<UWord, UWord> RecallMap;

    // Replaces every entry of the recall id with the listed node ids.
    void setMasterRecall(UWord recallId, const std::vector<UWord>& nodeIds);
    void setSceneRecall(UWord recallId, const std::vector<UWord>& nodeIds);
    void getMasterRecall(UWord recallId, std::vector<UWord>& nodeIds) const;
    void getSceneRecall(UWord recallId, std::vector<UWord>& nodeIds) const;
    // Every node id named by any recall, ascending, each once.
    void getAllNodeIds(std::vector<UWord>& nodeIds) const;

private:
    RecallMap m_masterRecalls;
    RecallMap m_sceneRecalls;
};

} // namespace Kst
