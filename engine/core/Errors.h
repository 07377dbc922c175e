#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

// Failures that travel: out of a listener, through the event bus to its caller and up to
// the frame loop, which logs them and goes on. Nothing else uses exceptions for control flow.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A payload or component that is not of the type the receiver expects.
class InvalidCastError : public EngineError {
public:
    using EngineError::EngineError;
};

// A reference that is unset or whose object has been destroyed.
class MissingObjectError : public EngineError {
public:
    using EngineError::EngineError;
};

// A map given a key it already holds, or an argument outside what the call accepts.
class ArgumentError : public EngineError {
public:
    using EngineError::EngineError;
};

} // namespace Engine
