#include <charconv>
#include <cmath>
#include <limits>

#include "core/sql/Connection.h"
#include "core/sql/MariaDbConnection.h"
#include "core/sql/SqliteConnection.h"

namespace tv::sql {

bool Rows::Next() {
    if (m_Next >= m_Rows.size()) {
        m_Next = m_Rows.size() + 1;
        return false;
    }
    ++m_Next;
    return true;
}

size_t Rows::Index(std::string_view column) const {
    for (size_t i = 0; i < m_Columns.size(); ++i)
        if (m_Columns[i] == column) return i;
    throw Error("no column " + std::string(column) + " in the result");
}

const Value& Rows::Get(std::string_view column) const {
    size_t i = Index(column);
    if (m_Next == 0 || m_Next > m_Rows.size()) throw Error("no current row");
    return m_Rows[m_Next - 1][i];
}

bool Rows::IsNull(std::string_view column) const { return std::holds_alternative<Null>(Get(column)); }

int64_t Rows::GetInt64(std::string_view column) const {
    const Value& v = Get(column);
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) {
        // Casting a double outside the int64 range (or NaN) is undefined: check first.
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        if (*d >= -kLimit && *d < kLimit && *d == std::trunc(*d)) return int64_t(*d);
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        int64_t out = 0;
        auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
        if (ec == std::errc() && end == s->data() + s->size() && !s->empty()) return out;
    }
    throw Error("column " + std::string(column) + " is not a whole number");
}

int Rows::GetInt(std::string_view column) const {
    int64_t v = GetInt64(column);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw Error("column " + std::string(column) + " is out of range");
    return int(v);
}

std::string Rows::GetText(std::string_view column) const {
    const Value& v = Get(column);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    throw Error("column " + std::string(column) + " is null");
}

std::optional<std::string> Rows::GetOptionalText(std::string_view column) const {
    if (IsNull(column)) return std::nullopt;
    return GetText(column);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        int h = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        int l = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (h < 0 || l < 0) throw Error("bad percent escape in the database URL");
        out += char(h * 16 + l);
        i += 2;
    }
    return out;
}

}  // namespace

Url Url::Parse(std::string_view text) {
    Url url;
    if (text.rfind("sqlite:", 0) == 0) {
        url.engine = Engine::Sqlite;
        url.path = std::string(text.substr(7));
        if (url.path.rfind("//", 0) == 0) url.path = url.path.substr(2);  // sqlite://PATH
        if (url.path.empty()) throw Error("sqlite URL without a path");
        return url;
    }
    std::string_view rest;
    if (text.rfind("mysql://", 0) == 0)
        rest = text.substr(8);
    else if (text.rfind("mariadb://", 0) == 0)
        rest = text.substr(10);
    else
        throw Error("database URL must start with mysql://, mariadb:// or sqlite:");
    url.engine = Engine::MariaDb;
    size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view login = rest.substr(0, at);
        size_t colon = login.find(':');
        url.user = PercentDecode(login.substr(0, colon));
        if (colon != std::string_view::npos) url.password = PercentDecode(login.substr(colon + 1));
        rest = rest.substr(at + 1);
    }
    size_t slash = rest.find('/');
    std::string_view hostPort = rest.substr(0, slash);
    url.database = slash == std::string_view::npos ? "" : PercentDecode(rest.substr(slash + 1));
    size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view port = hostPort.substr(colon + 1);
        int p = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
        if (ec != std::errc() || end != port.data() + port.size() || p <= 0 || p > 65535)
            throw Error("bad port in the database URL");
        url.port = p;
        hostPort = hostPort.substr(0, colon);
    }
    url.host = std::string(hostPort);
    if (url.host.empty()) throw Error("database URL without a host");
    if (url.database.empty()) throw Error("database URL without a database name");
    return url;
}

std::string Url::Redacted() const {
    if (engine == Engine::Sqlite) return "sqlite:" + path;
    return "mysql://" + user + (password.empty() ? "" : ":********") + "@" + host + ":" + std::to_string(port) + "/" +
           database;
}

Positional ToPositional(std::string_view s) {
    Positional p;
    p.text.reserve(s.size());
    auto isName = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            size_t end = i + 1;
            while (end < s.size() && s[end] != c) end += (s[end] == '\\' && c != '`') ? 2 : 1;
            p.text.append(s.substr(i, end + 1 - i));
            i = end;
            continue;
        }
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            size_t end = s.find('\n', i);
            if (end == std::string_view::npos) end = s.size();
            p.text.append(s.substr(i, end - i));
            i = end - 1;
            continue;
        }
        if (c == '@' && i + 1 < s.size() && isName(s[i + 1])) {
            size_t end = i + 1;
            while (end < s.size() && isName(s[end])) ++end;
            p.names.emplace_back(s.substr(i + 1, end - i - 1));
            p.text += '?';
            i = end - 1;
            continue;
        }
        p.text += c;
    }
    return p;
}

std::vector<const Value*> OrderParams(const Positional& p, const Params& params) {
    std::vector<const Value*> out;
    out.reserve(p.names.size());
    for (auto& name : p.names) {
        const Value* found = nullptr;
        for (auto& param : params)
            if (param.name == name) {
                found = &param.value;
                break;
            }
        if (!found) throw Error("statement parameter @" + name + " has no value");
        out.push_back(found);
    }
    return out;
}

std::unique_ptr<Connection> Connection::Create(std::string_view url) { return Create(Url::Parse(url)); }

std::unique_ptr<Connection> Connection::Create(const Url& url) {
    if (url.engine == Engine::Sqlite) return std::make_unique<SqliteConnection>(url.path);
    return std::make_unique<MariaDbConnection>(url);
}

Value Connection::Scalar(std::string_view statement, const Params& params) {
    Rows rows = Query(statement, params);
    if (!rows.Next() || rows.Columns().empty()) return Null{};
    return rows.Get(rows.Columns()[0]);
}

void Connection::Begin() { Execute("START TRANSACTION"); }
void Connection::Commit() { Execute("COMMIT"); }
void Connection::Rollback() {
    try {
        if (IsOpen()) Execute("ROLLBACK");
    } catch (...) {
    }
}

}  // namespace tv::sql
