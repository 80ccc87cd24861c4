// A small JSON reader and a checker of the part of JSON Schema that the
// tool's schema uses (type, const, enum, required, properties,
// additionalProperties, items, minimum, maximum, $ref into $defs), so that
// the tool's output is held against docs/cli-json-schema.json itself.
#pragma once

#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace qvtest::json {

// Reads JSON text into a tree of values, then walks a schema tree and a value tree side by side
// and collects the places where the value breaks the schema. Parsing is recursive descent over one
// text with a single cursor, and malformed text throws instead of giving a partial tree. The
// checker takes its schema as a parsed value too, so both sides go through the same reader.
// Mismatches in the checked value come back as strings with a path, while a schema that the
// checker can't interpret throws.
struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

// The order of the variant's alternatives is fixed by the index tests below: moving one breaks
// isNull() to isObject() and operator==. A default Value holds nullptr_t, so it is null. The
// shared_ptr lets a Value refer to containers of Value while the type is still incomplete, and
// copying a Value shares its Array or Object instead of cloning it.
struct Value {
    // null, boolean, number, string, array, object
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;
    // Set from the spelling in the text, since the double alone can't tell them apart: 3 sets it,
    // 3.0 and 3e0 don't. Equality ignores it.
    bool integral = false;  // a number written without fraction or exponent

    bool isNull() const { return v.index() == 0; }
    bool isBool() const { return v.index() == 1; }
    bool isNumber() const { return v.index() == 2; }
    bool isString() const { return v.index() == 3; }
    bool isArray() const { return v.index() == 4; }
    bool isObject() const { return v.index() == 5; }
    // This and the accessors below throw std::bad_variant_access when the value is of another
    // kind, so test the kind first where it isn't certain.
    double number() const { return std::get<double>(v); }
    const std::string& string() const { return std::get<std::string>(v); }
    const Array& array() const { return *std::get<std::shared_ptr<Array>>(v); }
    const Object& object() const { return *std::get<std::shared_ptr<Object>>(v); }
    // Unlike std::map's operator[], a missing key throws and nothing is inserted; use has() for
    // members that may be absent.
    const Value& operator[](const std::string& key) const {
        const auto it = object().find(key);
        if (it == object().end()) throw std::runtime_error("no member " + key);
        return it->second;
    }
    bool has(const std::string& key) const { return isObject() && object().count(key) > 0; }
};

bool operator==(const Value& a, const Value& b);

// Compares contents, not pointers: arrays element by element in order, objects as sorted maps, so
// the order of members in the text doesn't matter. Values of different kinds differ, and two nulls
// reach the final return.
inline bool operator==(const Value& a, const Value& b) {
    if (a.v.index() != b.v.index()) return false;
    if (a.isArray()) return a.array() == b.array();
    if (a.isObject()) return a.object() == b.object();
    if (a.isNumber()) return a.number() == b.number();
    if (a.isString()) return a.string() == b.string();
    if (a.isBool()) return std::get<bool>(a.v) == std::get<bool>(b.v);
    return true;
}

class Reader {
public:
    // Only a reference is kept, so the text must outlive the Reader.
    explicit Reader(const std::string& text) : s_(text) {}
    Value document() {
        Value value = read();
        skip();
        // A complete value followed by more than whitespace is an error, as in "{} x".
        if (i_ != s_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at " + std::to_string(i_));
    }
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    // Moves the cursor only on a match, so read() can try one word after another from the same
    // position.
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    // Reads one value of any kind and leaves the cursor just behind it. Arrays and objects call
    // back into it for their elements.
    Value read() {
        skip();
        if (i_ >= s_.size()) fail("end of text");
        const char c = s_[i_];
        Value value;
        if (c == '{') {
            ++i_;
            auto object = std::make_shared<Object>();
            skip();
            // At the end of the text, indexing a std::string at size() yields '\0', which matches
            // no expected character, so cut-off input ends in fail() here and in the tests below.
            if (s_[i_] == '}') {
                ++i_;
            } else {
                for (;;) {
                    skip();
                    // Also rejects a trailing comma: after "{\"a\":1," the loop comes back here
                    // and finds '}' instead of a quote.
                    if (s_[i_] != '"') fail("a member name");
                    const std::string key = string();
                    skip();
                    if (s_[i_++] != ':') fail("':'");
                    // Tested before the assignment, which would otherwise silently replace the
                    // earlier member.
                    if (object->count(key)) fail("a repeated member " + key);
                    (*object)[key] = read();
                    skip();
                    if (s_[i_] == ',') {
                        ++i_;
                        continue;
                    }
                    if (s_[i_++] != '}') fail("'}'");
                    break;
                }
            }
            value.v = object;
        } else if (c == '[') {
            ++i_;
            auto array = std::make_shared<Array>();
            skip();
            if (s_[i_] == ']') {
                ++i_;
            } else {
                for (;;) {
                    array->push_back(read());
                    skip();
                    if (s_[i_] == ',') {
                        ++i_;
                        continue;
                    }
                    if (s_[i_++] != ']') fail("']'");
                    break;
                }
            }
            value.v = array;
        } else if (c == '"') {
            value.v = string();
        } else if (literal("true")) {
            value.v = true;
        } else if (literal("false")) {
            value.v = false;
        } else if (literal("null")) {
            value.v = nullptr;
        } else {
            const std::size_t start = i_;
            if (s_[i_] == '-') ++i_;
            // Gathers every character that could belong to a number without checking their order;
            // from_chars judges that. For "1-2" it stops after the 1, so end falls short of the
            // text and the value is refused. An unknown word gathers nothing and fails as well.
            while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                                      s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == '+' || s_[i_] == '-'))
                ++i_;
            const std::string text = s_.substr(start, i_ - start);
            double number = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (ec != std::errc() || end != text.data() + text.size() || text.empty()) fail("a value");
            value.v = number;
            value.integral = text.find_first_of(".eE") == std::string::npos;
        }
        return value;
    }
    std::string string() {
        ++i_;  // the opening quote
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            const char c = s_[i_++];
            // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from being
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                const unsigned code = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
                i_ += 4;
                if (code >= 0x80) fail("a \\u escape beyond ASCII (the tool writes UTF-8)");
                out += static_cast<char>(code);
                break;
            }
            default:
                fail("an escape");
            }
        }
        if (i_ >= s_.size()) fail("an unterminated string");
        ++i_;
        return out;
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

inline Value parse(const std::string& text) { return Reader(text).document(); }

// The places where `value` breaks `schema` ("" when it keeps it).
class SchemaCheck {
public:
    // The root is held by reference and must outlive the checker; it is also where each $ref is
    // looked up, however deep the visit is.
    explicit SchemaCheck(const Value& root) : root_(root) {}

    std::vector<std::string> check(const Value& value) {
        // Lets one checker be used for several values without carrying faults over.
        faults_.clear();
        visit(root_, value, "$");
        return faults_;
    }

private:
    static bool hasType(const Value& v, const std::string& type) {
        if (type == "null") return v.isNull();
        if (type == "boolean") return v.isBool();
        if (type == "number") return v.isNumber();
        if (type == "integer") return v.isNumber() && v.integral;
        if (type == "string") return v.isString();
        if (type == "array") return v.isArray();
        if (type == "object") return v.isObject();
        throw std::runtime_error("schema: unknown type " + type);
    }
    // Applies each keyword of one schema object to v and goes on after a fault, so one pass can
    // report several. Keywords come in the map's sorted order, not the schema's. The path in `at`
    // grows with the descent, for example "$.list[0].name".
    void visit(const Value& schema, const Value& v, const std::string& at) {
        for (const auto& [key, rule] : schema.object()) {
            if (key == "$ref") {
                const std::string ref = rule.string();
                const std::string prefix = "#/$defs/";
                if (ref.compare(0, prefix.size(), prefix) != 0) throw std::runtime_error("schema: ref " + ref);
                // The prefix is 8 characters, so "#/$defs/item" looks up "item". The value and
                // path stay the same, and keywords beside the $ref are still applied.
                visit(root_["$defs"][ref.substr(prefix.size())], v, at);
            } else if (key == "type") {
                bool ok = false;
                if (rule.isString()) ok = hasType(v, rule.string());
                else
                    for (const Value& t : rule.array()) ok = ok || hasType(v, t.string());
                if (!ok) faults_.push_back(at + ": wrong type");
            } else if (key == "const") {
                if (!(v == rule)) faults_.push_back(at + ": not the constant");
            } else if (key == "enum") {
                bool found = false;
                for (const Value& e : rule.array()) found = found || v == e;
                if (!found) faults_.push_back(at + ": not one of the allowed values");
            } else if (key == "minimum") {
                // The bound itself is allowed, and a value that isn't a number is left to the type
                // rule.
                if (v.isNumber() && v.number() < rule.number()) faults_.push_back(at + ": below the minimum");
            } else if (key == "maximum") {
                if (v.isNumber() && v.number() > rule.number()) faults_.push_back(at + ": above the maximum");
            } else if (key == "required") {
                if (v.isObject())
                    for (const Value& name : rule.array())
                        if (!v.has(name.string())) faults_.push_back(at + ": lacks " + name.string());
            } else if (key == "properties") {
                // Members that are absent are passed over here; reporting them is up to
                // "required".
                if (v.isObject())
                    for (const auto& [name, sub] : rule.object())
                        if (v.has(name)) visit(sub, v[name], at + "." + name);
            } else if (key == "additionalProperties") {
                if (v.isObject() && rule.isBool() && !std::get<bool>(rule.v)) {
                    // Names are looked up only in the "properties" beside this keyword, not in
                    // those reached through a $ref. operator[] throws if there are none.
                    const Object& allowed = schema["properties"].object();
                    for (const auto& [name, member] : v.object())
                        if (!allowed.count(name)) faults_.push_back(at + ": unexpected member " + name);
                }
            } else if (key == "items") {
                if (v.isArray())
                    for (std::size_t i = 0; i < v.array().size(); ++i)
                        visit(rule, v.array()[i], at + "[" + std::to_string(i) + "]");
            } else if (key != "$schema" && key != "$id" && key != "title" && key != "description" && key != "$defs") {
                throw std::runtime_error("schema: keyword not checked here: " + key);
            }
        }
    }

    const Value& root_;
    std::vector<std::string> faults_;
};

}  // namespace qvtest::json
