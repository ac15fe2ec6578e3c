#pragma once
// A fixed number of list rows made once from a registered object template under a parent (a
// match list, a ranking page): screens hide all rows, then fill and show as many as they need.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::ui {

class RowPool : public Component {
public:
    // Makes `count` rows from the template under `parent` (this object when null), hidden, named
    // "<template> 0", "<template> 1", ... False when the template is not registered.
    bool Build(const std::string& templateName, int count, GameObject* parent = nullptr);

    int Count() const { return static_cast<int>(rows_.size()); }
    // The row, or null outside 0..Count()-1 or once destroyed.
    GameObject* Row(int index) const;
    template <class T>
    T* RowComponent(int index) const;
    void HideAll();
    // Shows the row and returns it; null outside the pool.
    GameObject* Show(int index);
    int ShownCount() const;

private:
    std::vector<Ptr<GameObject>> rows_;
};

template <class T>
T* RowPool::RowComponent(int index) const {
    GameObject* row = Row(index);
    return row ? row->GetComponentInChildren<T>(true) : nullptr;
}

}  // namespace engine::ui
