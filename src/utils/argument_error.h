// Errors the utility library raises when a caller passes an argument it cannot work with.
// Each names the offending parameter; they are thrown, never logged, and never abort the process.
#pragma once

#include <stdexcept>
#include <string>

namespace utils {

// An argument the operation cannot use; ParamName() says which one.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(std::string paramName, const std::string& message)
        : std::invalid_argument(paramName + ": " + message), _paramName(std::move(paramName)) {}

    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// A required argument was left out (an empty key, a missing comparer).
class ArgumentMissingError : public ArgumentError {
public:
    explicit ArgumentMissingError(std::string paramName)
        : ArgumentError(std::move(paramName), "is required") {}
};

// A numeric argument outside the range the operation accepts.
class ArgumentOutOfRangeError : public ArgumentError {
public:
    ArgumentOutOfRangeError(std::string paramName, const std::string& message)
        : ArgumentError(std::move(paramName), message) {}
};

}  // namespace utils
