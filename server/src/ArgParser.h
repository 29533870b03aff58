#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bramble {

// A mistake on the command line; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Options of one subcommand: "--name VALUE" (or "--name=VALUE"), "--name V1 V2 ..." for options
// that take several values, options that may be repeated, flags, positional arguments and "--help".
class ArgParser {
public:
    ArgParser(std::string usage, std::string summary);
    ArgParser &option(const std::string &name, const std::string &meta, const std::string &help, int count = 1);
    ArgParser &flag(const std::string &name, const std::string &help);
    // An option of one value that may be given again; values() lists them in order.
    ArgParser &repeatable(const std::string &name, const std::string &meta, const std::string &help);
    ArgParser &positional(const std::string &meta, const std::string &help);

    // False when "--help" was given (the caller prints help()). Throws UsageError.
    bool parse(const std::vector<std::string> &args);
    // parse(), printing help() on standard output when "--help" was given (false then: the
    // command has nothing more to do).
    bool parseOrPrintHelp(const std::vector<std::string> &args);
    std::string help() const;

    bool has(const std::string &name) const;
    std::string value(const std::string &name, const std::string &fallback = {}) const;
    const std::vector<std::string> &values(const std::string &name) const;
    std::string required(const std::string &name) const;
    int integer(const std::string &name, int fallback, int min, int max) const;
    const std::string &positionalValue(std::size_t index) const { return positionals_.at(index); }

private:
    struct OptionDefinition {
        std::string meta;
        std::string help;
        int count = 1; // 0 for a flag
        bool repeatable = false;
    };
    std::string usage_;
    std::string summary_;
    std::vector<std::string> order_;
    std::map<std::string, OptionDefinition> definitions_;
    std::vector<std::pair<std::string, std::string>> positionalDefinitions_; // meta, help
    std::map<std::string, std::vector<std::string>> given_;
    std::vector<std::string> positionals_;
};

} // namespace bramble
