// Failures that end the event handler in which they arise. Each carries the
// message (CP1251) that the error box shows.
#pragma once

#include <stdexcept>
#include <string>

namespace qv {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// A text that is not a number of the required form.
class ConversionError : public Failure {
public:
    using Failure::Failure;
    static ConversionError integer(const std::string& text) {
        return ConversionError("'" + text + "' is not a valid integer value");
    }
    static ConversionError real(const std::string& text) {
        return ConversionError("'" + text + "' is not a valid floating point value");
    }
};

// Arithmetic faults on doubles.
class ArithmeticError : public Failure {
public:
    using Failure::Failure;
    static ArithmeticError divisionByZero() { return ArithmeticError("Floating point division by zero"); }
    static ArithmeticError invalidOperation() { return ArithmeticError("Invalid floating point operation"); }
    static ArithmeticError overflow() { return ArithmeticError("Floating point overflow"); }
};

// The text the error box shows for a failure: "." is appended when the
// message's last character comes after "." in the character order.
inline std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

}  // namespace qv
