/*
 * Compares two XML documents by the sets of paths they contain. firstMissing collects the paths of
 * the fetched document through walk, then walks the shipped one and stops at the first path not in
 * that set. Elements, attributes and text share one set of strings, told apart by "/", "@" and
 * "/text()". Both traversals keep their own stack on the heap, so nesting does not use up the call
 * stack.
 */
#include "DocumentShape.h"

#include <pugixml.hpp>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Looks at the element's own text and CDATA alone; text inside child elements belongs to those
// children's paths. Spaces, tabs and line breaks do not count.
bool hasText(const pugi::xml_node &element)
{
    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            continue;
        for (const char *c = child.value(); *c; ++c) {
            if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
                return true;
        }
    }
    return false;
}

// Calls take(path) for every element path, attribute path and text path down to maxDepth
// elements (the root is depth 1), in document order, until take returns false. Iterative: a
// document nested a million deep costs no stack.
template <typename Take>
void walk(const pugi::xml_document &document, size_t maxDepth, Take take)
{
    struct Step
    {
        pugi::xml_node node;
        std::string path;
    };
    std::vector<Step> stack;
    const pugi::xml_node root = document.document_element();
    if (!root || maxDepth == 0)
        return;
    stack.push_back({root, root.name()});
    // Runs parallel to stack: the two are pushed and popped together, so the top entry is the
    // depth of the top step.
    std::vector<size_t> depths{1};
    while (!stack.empty()) {
        Step step = std::move(stack.back());
        stack.pop_back();
        const size_t depth = depths.back();
        depths.pop_back();
        // The element's own path comes before its attributes and text, so a missing element is
        // named itself, not by something inside it.
        if (!take(step.path))
            return;
        for (const pugi::xml_attribute attribute : step.node.attributes()) {
            if (!take(step.path + "@" + attribute.name()))
                return;
        }
        if (hasText(step.node) && !take(step.path + "/text()"))
            return;
        // Checked after the element's own paths are delivered: an element at maxDepth is reported,
        // but its children are not visited.
        if (depth >= maxDepth)
            continue;
        // Pushed last to first, so they come off the stack in document order.
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node child : step.node.children()) {
            if (child.type() == pugi::node_element)
                children.push_back(child);
        }
        // For children a and b, b is pushed first, so a and everything below it are handled before
        // b.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back({*it, step.path + "/" + it->name()});
            depths.push_back(depth + 1);
        }
    }
}

// Counts elements on the longest way down: a root with one child gives 2, and a document without a
// root gives 0, at which walk does nothing.
size_t depthOf(const pugi::xml_document &document)
{
    size_t deepest = 0;
    std::vector<std::pair<pugi::xml_node, size_t>> stack;
    if (document.document_element())
        stack.emplace_back(document.document_element(), 1);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (const pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element)
                stack.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

} // namespace

QString DocumentShape::firstMissing(const pugi::xml_document &shipped, const pugi::xml_document &document)
{
    std::unordered_set<std::string> carried;
    // Paths deeper than the shipped copy could never match one of its paths, so the bound saves
    // work without changing the answer. Repeated elements fall together in the set.
    walk(document, depthOf(shipped), [&carried](const std::string &path) {
        carried.insert(path);
        return true;
    });
    QString missing;
    // The largest size_t stands for no depth limit. Returning true goes on to the next path; false
    // ends the walk with the first gap stored.
    walk(shipped, size_t(-1), [&](const std::string &path) {
        if (carried.count(path))
            return true;
        missing = QString::fromStdString(path);
        return false;
    });
    return missing;
}
