// Reading the PC model's event log back as texts stored into video memory,
// for what a run showed only for a while (a prompt, a message).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/pc_model.h"

// How often `text` was stored cell after cell from (column, row) in
// `attribute` since logging was switched on.
inline int CountStores(uint8_t column, uint8_t row, uint8_t attribute, const std::string& text) {
    std::vector<const PcEvent*> stores;
    for (uint32_t i = 0; i < PcModelEventCount(); ++i) {
        const PcEvent& event = PcModelEvent(i);
        if (event.Kind == PcEventKind::VideoStore) {
            stores.push_back(&event);
        }
    }
    const uint32_t offset = (row - 1u) * 160u + (column - 1u) * 2u;
    int count = 0;
    for (size_t i = 0; i + text.size() <= stores.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < text.size() && same; ++k) {
            const uint16_t cell =
                static_cast<uint16_t>(static_cast<uint8_t>(text[k]) | (attribute << 8));
            same = stores[i + k]->Offset == offset + 2 * k && stores[i + k]->Value == cell;
        }
        count += same ? 1 : 0;
    }
    return count;
}
