/*
 * Keeps one process-wide table of symbols by name, which shares ownership of each definition.
 */
#include "SymbolRegistry.h"

SymbolRegistry &SymbolRegistry::instance()
{
    static SymbolRegistry registry;
    return registry;
}

void SymbolRegistry::add(const std::shared_ptr<const SymbolDefinition> &symbol)
{
    if (!m_symbols.contains(symbol->name()))
        m_symbols.insert(symbol->name(), symbol);
}
