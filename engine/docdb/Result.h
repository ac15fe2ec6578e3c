#pragma once
// Outcomes of document-store calls. A failure of the store is always an Error; "no such
// document" is a successful answer (an empty optional), never an error, and never the other
// way round.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine::docdb {

enum class ErrorCode {
    InvalidId,        // a text that is not 24 hexadecimal digits
    NotFound,         // a document the caller requires is not there
    MultipleMatches,  // a single-document lookup matched two or more documents
    DuplicateKey,     // an insert reused an existing _id
    InvalidArgument,  // a bad name, filter, value or document
    Decode,           // a stored document does not fit the record it is read into
    Closed,           // the store was closed
    Unavailable,      // the database server cannot be reached in time
    Storage,          // any other failure of the database (I/O, full disk, damaged file)
};

const char* ToString(ErrorCode code);

struct Error {
    ErrorCode Code = ErrorCode::Storage;
    std::string Message;

    // "<code>: <message>", for logs and test output.
    std::string ToString() const;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & {
        assert(Ok());
        return std::get<0>(state_);
    }
    const T& Value() const& {
        assert(Ok());
        return std::get<0>(state_);
    }
    T&& Value() && {
        assert(Ok());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    const Error& Err() const {
        assert(!Ok());
        return std::get<1>(state_);
    }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error)) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const Error& Err() const {
        assert(!Ok());
        return error_;
    }

private:
    bool failed_ = false;
    Error error_;
};

inline Error MakeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

}  // namespace engine::docdb
