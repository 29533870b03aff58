/*
 * Parses one subcommand's arguments against definitions the caller declares first. The declaring
 * calls return the parser itself so they can be chained; parse() then sorts the words into given_
 * and positionals_, which the reading methods look up. Mistakes are thrown as UsageError. Parsing
 * adds to what is already stored, so a parser object serves for one parse.
 */
#include "ArgParser.h"

#include <charconv>
#include <iostream>

namespace bramble {

ArgParser::ArgParser(std::string usage, std::string summary) : usage_(std::move(usage)), summary_(std::move(summary)) {}

// definitions_ is a map and sorts by name, so order_ keeps the order of declaration for the help
// text.
ArgParser &ArgParser::option(const std::string &name, const std::string &meta, const std::string &help, int count)
{
    definitions_[name] = {meta, help, count};
    order_.push_back(name);
    return *this;
}

ArgParser &ArgParser::flag(const std::string &name, const std::string &help)
{
    definitions_[name] = {"", help, 0};
    order_.push_back(name);
    return *this;
}

ArgParser &ArgParser::repeatable(const std::string &name, const std::string &meta, const std::string &help)
{
    option(name, meta, help);
    definitions_[name].repeatable = true;
    return *this;
}

ArgParser &ArgParser::positional(const std::string &meta, const std::string &help)
{
    positionalDefinitions_.emplace_back(meta, help);
    return *this;
}

bool ArgParser::parseOrPrintHelp(const std::vector<std::string> &args)
{
    if (parse(args))
        return true;
    std::cout << help();
    return false;
}

bool ArgParser::parse(const std::vector<std::string> &args)
{
    // Searched before anything else, so --help wins even when other arguments are wrong or
    // missing.
    for (const auto &arg : args)
        if (arg == "--help" || arg == "-h")
            return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A bare "--" and words with a single dash, such as "-3", fall through to the positional
        // arguments.
        if (arg.size() > 2 && arg.starts_with("--")) {
            std::string inlineValue;
            bool hasInline = false;
            // Splits at the first "=", so "--title=a=b" gives the value "a=b".
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
            const auto definition = definitions_.find(arg);
            if (definition == definitions_.end())
                throw UsageError("unknown option " + arg);
            if (given_.count(arg) && !definition->second.repeatable)
                throw UsageError(arg + " is given twice");
            // Creates the entry even for a flag, which is how has() sees a flag although its list
            // stays empty.
            auto &values = given_[arg];
            const int count = definition->second.count;
            if (count == 0) {
                if (hasInline)
                    throw UsageError(arg + " takes no value");
                continue;
            }
            if (hasInline) {
                // The inline form can carry one value only, so an option of four values must be
                // written with spaces.
                if (count != 1)
                    throw UsageError(arg + " takes " + std::to_string(count) + " values: " + arg + " " +
                                     definition->second.meta);
                values.push_back(inlineValue);
                continue;
            }
            for (int k = 0; k < count; ++k) {
                // A following word that looks like an option is not swallowed as a value. A value
                // that really starts with "--" can be given inline, as in "--title=--x".
                if (i + 1 >= args.size() || (args[i + 1].starts_with("--") && args[i + 1].size() > 2))
                    throw UsageError(count == 1 ? arg + " needs a value (" + arg + " " + definition->second.meta + ")"
                                                : arg + " needs " + std::to_string(count) + " values (" + arg + " " +
                                                      definition->second.meta + ")");
                values.push_back(args[++i]);
            }
        } else {
            if (positionals_.size() >= positionalDefinitions_.size())
                throw UsageError("unexpected argument \"" + arg + "\"");
            positionals_.push_back(arg);
        }
    }
    // The count of arguments received is also the index of the first missing one, so the message
    // names it.
    if (positionals_.size() < positionalDefinitions_.size())
        throw UsageError("missing " + positionalDefinitions_[positionals_.size()].first);
    return true;
}

std::string ArgParser::help() const
{
    std::string out = "Usage: " + usage_ + "\n\n" + summary_ + "\n";
    if (!positionalDefinitions_.empty() || !order_.empty())
        out += "\n";
    auto line = [&](std::string left, const std::string &text) {
        // Help texts start at column 30; a left part of 30 characters or more pushes its text to
        // the next line at the same column.
        left = "  " + left;
        if (left.size() < 30)
            left.resize(30, ' ');
        else
            left += "\n" + std::string(30, ' ');
        out += left + text + "\n";
    };
    for (const auto &[meta, text] : positionalDefinitions_)
        line(meta, text);
    for (const auto &name : order_) {
        const auto &definition = definitions_.at(name);
        line(definition.meta.empty() ? name : name + " " + definition.meta, definition.help);
    }
    line("--help", "show this help");
    return out;
}

bool ArgParser::has(const std::string &name) const { return given_.count(name) != 0; }

std::string ArgParser::value(const std::string &name, const std::string &fallback) const
{
    const auto it = given_.find(name);
    // The first value wins for options that hold several; a flag has none and gives the fallback.
    return it == given_.end() || it->second.empty() ? fallback : it->second.front();
}

const std::vector<std::string> &ArgParser::values(const std::string &name) const
{
    // Static, so that the reference returned for an absent option stays valid after the call.
    static const std::vector<std::string> none;
    const auto it = given_.find(name);
    return it == given_.end() ? none : it->second;
}

std::string ArgParser::required(const std::string &name) const
{
    if (!has(name)) {
        // Looked up with find() so that a name that was never declared still gets a message, just
        // without its value's placeholder.
        const auto definition = definitions_.find(name);
        throw UsageError(name + (definition != definitions_.end() && !definition->second.meta.empty() ? " " + definition->second.meta : "") +
                         " is required");
    }
    return value(name);
}

// The fallback is returned unchecked, even outside min to max. A given value must be a number
// through to its last character: "8x" is refused, as are overflow and an empty text.
int ArgParser::integer(const std::string &name, int fallback, int min, int max) const
{
    if (!has(name))
        return fallback;
    const std::string text = value(name);
    int number = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || ptr != text.data() + text.size() || number < min || number > max)
        throw UsageError(name + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not \"" + text + "\"");
    return number;
}

} // namespace bramble
