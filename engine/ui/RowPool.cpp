/*
 * Makes list rows ahead of time and reuses them by switching them on and off. Build has to run
 * first; until then Count is 0 and Row and Show give null. Rows are looked up through their Ptr on
 * each use, so one destroyed elsewhere is passed over.
 */
#include "engine/ui/RowPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool RowPool::Build(const std::string& templateName, int count, GameObject* parent) {
    if (!Templates::Has(templateName)) {
        Templates::Instantiate(templateName);  // logs the missing template as usual
        return false;
    }
    GameObject* under = parent ? parent : &gameObject();
    for (int i = 0; i < count; ++i) {
        GameObject* row = Templates::Instantiate(templateName, under);
        // Rows made before a failure stay in the pool.
        if (!row) return false;
        row->SetName(templateName + " " + std::to_string(i));
        RectOf(*row);
        row->SetActive(false);
        rows_.emplace_back(row);
    }
    return true;
}

GameObject* RowPool::Row(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return rows_[index].get();
}

void RowPool::HideAll() {
    for (const auto& r : rows_)
        if (GameObject* g = r.get()) g->SetActive(false);
}

GameObject* RowPool::Show(int index) {
    GameObject* row = Row(index);
    if (row) row->SetActive(true);
    return row;
}

// Counts each row's own switch, so a hidden parent does not lower the number.
int RowPool::ShownCount() const {
    int n = 0;
    for (const auto& r : rows_)
        if (GameObject* g = r.get(); g && g->ActiveSelf()) ++n;
    return n;
}

}  // namespace engine::ui
