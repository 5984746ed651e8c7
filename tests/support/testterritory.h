#pragma once
// A test's choice of the user's country in place of the system locale's
// (nullopt: the locale again). Each test process holds one choice at a time.

#include "platform/localesettings.h"

#include <memory>
#include <optional>

class TestTerritory : public TTerritorySource {
public:
    explicit TestTerritory(QLocale::Territory territory) : territory_(territory) {}
    QLocale::Territory Territory() const override { return territory_; }

private:
    const QLocale::Territory territory_;
};

inline void UseTestTerritory(std::optional<QLocale::Territory> territory)
{
    static std::unique_ptr<TestTerritory> chosen;
    std::unique_ptr<TestTerritory> next = territory ? std::make_unique<TestTerritory>(*territory) : nullptr;
    UseTerritorySource(next.get());
    // The old choice goes only once nothing asks it any more.
    chosen = std::move(next);
}
