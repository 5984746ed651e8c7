#pragma once
// A test's stand-in for the machine's volumes: a fixed list, or nullopt for
// the system's mounts again. Each test process holds one list at a time.

#include "platform/volumes.h"

#include <memory>
#include <optional>

inline void UseTestVolumes(std::optional<QList<Volume>> volumes)
{
    static std::unique_ptr<TVolumeList> list;
    std::unique_ptr<TVolumeList> next = volumes ? std::make_unique<TVolumeList>(std::move(*volumes)) : nullptr;
    UseVolumeSource(next.get());
    // The old list goes only once nothing asks it any more.
    list = std::move(next);
}
