#pragma once

#include "SymbolDefinition.h"

#include <QHash>
#include <memory>

// The app's own namespace of symbols: every loaded library adds its symbols here, so a symbol
// name means the same symbol whichever library a request names. When two libraries define a
// name, the one loaded first keeps it.
class SymbolRegistry
{
public:
    static SymbolRegistry &instance();

    void add(const std::shared_ptr<const SymbolDefinition> &symbol);
    std::shared_ptr<const SymbolDefinition> find(const QString &name) const { return m_symbols.value(name); }
    void clear() { m_symbols.clear(); }

private:
    SymbolRegistry() = default;
    QHash<QString, std::shared_ptr<const SymbolDefinition>> m_symbols;
};
