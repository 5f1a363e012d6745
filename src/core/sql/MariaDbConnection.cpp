#include "core/sql/MariaDbConnection.h"

#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/Settings.h"

namespace tv::sql {

namespace {

std::once_flag g_LibraryInit;

bool IsIntegerType(enum_field_types t) {
    return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_LONGLONG ||
           t == MYSQL_TYPE_INT24 || t == MYSQL_TYPE_YEAR || t == MYSQL_TYPE_BIT;
}

bool IsFloatType(enum_field_types t) { return t == MYSQL_TYPE_FLOAT || t == MYSQL_TYPE_DOUBLE; }

bool IsTimeType(enum_field_types t) {
    return t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP || t == MYSQL_TYPE_DATE || t == MYSQL_TYPE_TIME;
}

std::string TimeText(const MYSQL_TIME& t, enum_field_types type) {
    char buf[40];
    if (type == MYSQL_TYPE_DATE)
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", t.year, t.month, t.day);
    else if (type == MYSQL_TYPE_TIME)
        std::snprintf(buf, sizeof buf, "%s%02u:%02u:%02u", t.neg ? "-" : "", t.hour, t.minute, t.second);
    else
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace

void MariaDbConnection::Fail(std::string_view what, unsigned code, const char* message) {
    std::string text = std::string(what) + ": " + (message ? message : "unknown error");
    if (code == ER_DUP_ENTRY || code == ER_DUP_KEY) throw DuplicateKey(text);
    throw Error(text);
}

void MariaDbConnection::Open() {
    if (m_Db) return;
    std::call_once(g_LibraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
    MYSQL* db = mysql_init(nullptr);
    if (!db) throw Error("cannot create a MariaDB connection");
    unsigned timeout = 10;
    mysql_optionsv(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // Without these a frozen server holds a statement (and its caller) for as long as it is frozen.
    unsigned readTimeout = unsigned(std::max(1, Settings::GetInt("db_read_timeout_seconds", 10)));
    unsigned writeTimeout = unsigned(std::max(1, Settings::GetInt("db_write_timeout_seconds", 10)));
    mysql_optionsv(db, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_optionsv(db, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_optionsv(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // CLIENT_FOUND_ROWS: an UPDATE counts the rows it matched, as SQLite does, so that writing
    // the values a row already holds still reports the row as found.
    if (!mysql_real_connect(db, m_Url.host.c_str(), m_Url.user.c_str(), m_Url.password.c_str(), m_Url.database.c_str(),
                            unsigned(m_Url.port), nullptr, CLIENT_FOUND_ROWS)) {
        std::string message = mysql_error(db);
        mysql_close(db);
        throw Error("cannot connect to " + m_Url.Redacted() + ": " + message);
    }
    m_Db = db;
}

void MariaDbConnection::Close() {
    for (auto& [text, p] : m_Cache) mysql_stmt_close(p.stmt);
    m_Cache.clear();
    if (m_Db) mysql_close(m_Db);
    m_Db = nullptr;
}

MariaDbConnection::Prepared& MariaDbConnection::Run(std::string_view statement, const Params& params) {
    if (!m_Db) throw Error("the database connection is closed");
    auto it = m_Cache.find(std::string(statement));
    if (it == m_Cache.end()) {
        Positional positional = ToPositional(statement);
        Prepared p;
        p.stmt = mysql_stmt_init(m_Db);
        if (!p.stmt) Fail("cannot create a statement", mysql_errno(m_Db), mysql_error(m_Db));
        if (mysql_stmt_prepare(p.stmt, positional.text.data(), positional.text.size())) {
            unsigned code = mysql_stmt_errno(p.stmt);
            std::string message = mysql_stmt_error(p.stmt);
            mysql_stmt_close(p.stmt);
            // A dropped connection leaves the handle unusable: start afresh next time.
            if (code == 2006 || code == 2013) Close();
            Fail("cannot prepare a statement", code, message.c_str());
        }
        p.names = std::move(positional.names);
        it = m_Cache.emplace(std::string(statement), std::move(p)).first;
    }
    Prepared& p = it->second;
    Positional names{{}, p.names};
    auto values = OrderParams(names, params);
    std::vector<MYSQL_BIND> binds(values.size());
    std::vector<long long> ints(values.size());
    std::vector<double> doubles(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        const Value& v = *values[i];
        if (auto* n = std::get_if<int64_t>(&v)) {
            ints[i] = *n;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
        } else if (auto* d = std::get_if<double>(&v)) {
            doubles[i] = *d;
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[i];
        } else if (auto* s = std::get_if<std::string>(&v)) {
            lengths[i] = s->size();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = const_cast<char*>(s->data());
            b.buffer_length = s->size();
            b.length = &lengths[i];
        } else {
            b.buffer_type = MYSQL_TYPE_NULL;
        }
    }
    if (!binds.empty() && mysql_stmt_bind_param(p.stmt, binds.data()))
        Fail("cannot bind parameters", mysql_stmt_errno(p.stmt), mysql_stmt_error(p.stmt));
    if (mysql_stmt_execute(p.stmt)) {
        unsigned code = mysql_stmt_errno(p.stmt);
        std::string message = mysql_stmt_error(p.stmt);
        if (code == 2006 || code == 2013 || code == 2055) Close();
        Fail("statement failed", code, message.c_str());
    }
    return p;
}

int64_t MariaDbConnection::Execute(std::string_view statement, const Params& params) {
    Prepared& p = Run(statement, params);
    int64_t changed = int64_t(mysql_stmt_affected_rows(p.stmt));
    if (int64_t id = int64_t(mysql_stmt_insert_id(p.stmt))) m_LastInsertId = id;
    if (mysql_stmt_field_count(p.stmt) > 0) {
        mysql_stmt_store_result(p.stmt);
        mysql_stmt_free_result(p.stmt);
    }
    return changed < 0 ? 0 : changed;
}

Rows MariaDbConnection::Query(std::string_view statement, const Params& params) {
    Prepared& p = Run(statement, params);
    MYSQL_RES* meta = mysql_stmt_result_metadata(p.stmt);
    if (!meta) return Rows();
    unsigned columns = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    std::vector<std::string> names;
    std::vector<enum_field_types> types;
    for (unsigned i = 0; i < columns; ++i) {
        names.emplace_back(fields[i].name, fields[i].name_length);
        types.push_back(fields[i].type);
    }
    mysql_free_result(meta);

    if (mysql_stmt_store_result(p.stmt)) Fail("cannot read the result", mysql_stmt_errno(p.stmt), mysql_stmt_error(p.stmt));
    std::vector<MYSQL_BIND> binds(columns);
    std::vector<long long> ints(columns);
    std::vector<double> doubles(columns);
    std::vector<MYSQL_TIME> times(columns);
    std::vector<unsigned long> lengths(columns);
    std::vector<my_bool> nulls(columns);
    for (unsigned i = 0; i < columns; ++i) {
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.is_null = &nulls[i];
        b.length = &lengths[i];
        if (IsIntegerType(types[i])) {
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
        } else if (IsFloatType(types[i])) {
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[i];
        } else if (IsTimeType(types[i])) {
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &times[i];
        } else {
            b.buffer_type = MYSQL_TYPE_STRING;  // length first, then fetched per column
        }
    }
    if (columns && mysql_stmt_bind_result(p.stmt, binds.data())) {
        mysql_stmt_free_result(p.stmt);
        Fail("cannot bind the result", mysql_stmt_errno(p.stmt), mysql_stmt_error(p.stmt));
    }
    std::vector<std::vector<Value>> rows;
    for (;;) {
        int rc = mysql_stmt_fetch(p.stmt);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) {
            mysql_stmt_free_result(p.stmt);
            Fail("cannot fetch a row", mysql_stmt_errno(p.stmt), mysql_stmt_error(p.stmt));
        }
        std::vector<Value> row;
        row.reserve(columns);
        for (unsigned i = 0; i < columns; ++i) {
            if (nulls[i]) {
                row.emplace_back(Null{});
            } else if (IsIntegerType(types[i])) {
                row.emplace_back(int64_t(ints[i]));
            } else if (IsFloatType(types[i])) {
                row.emplace_back(doubles[i]);
            } else if (IsTimeType(types[i])) {
                row.emplace_back(TimeText(times[i], types[i]));
            } else {
                std::string text(lengths[i], '\0');
                if (lengths[i] > 0) {
                    MYSQL_BIND one;
                    std::memset(&one, 0, sizeof one);
                    one.buffer_type = MYSQL_TYPE_STRING;
                    one.buffer = text.data();
                    one.buffer_length = text.size();
                    unsigned long got = 0;
                    one.length = &got;
                    if (mysql_stmt_fetch_column(p.stmt, &one, i, 0)) {
                        mysql_stmt_free_result(p.stmt);
                        Fail("cannot read a column", mysql_stmt_errno(p.stmt), mysql_stmt_error(p.stmt));
                    }
                }
                row.emplace_back(std::move(text));
            }
        }
        rows.push_back(std::move(row));
    }
    mysql_stmt_free_result(p.stmt);
    return Rows(std::move(names), std::move(rows));
}

void MariaDbConnection::ExecuteScript(std::string_view script) {
    if (!m_Db) throw Error("the database connection is closed");
    // One statement at a time (no multi-statement mode): split at ';' outside quotes and
    // comments.
    std::string current;
    auto flush = [&] {
        if (current.find_first_not_of(" \t\r\n") != std::string::npos) {
            if (mysql_real_query(m_Db, current.data(), current.size()))
                Fail("script failed", mysql_errno(m_Db), mysql_error(m_Db));
            if (MYSQL_RES* r = mysql_store_result(m_Db)) mysql_free_result(r);
        }
        current.clear();
    };
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (c == '\'' || c == '"' || c == '`') {
            size_t end = i + 1;
            while (end < script.size() && script[end] != c) end += (script[end] == '\\' && c != '`') ? 2 : 1;
            current.append(script.substr(i, end + 1 - i));
            i = end;
        } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            size_t end = script.find('\n', i);
            if (end == std::string_view::npos) break;
            i = end;
            current += '\n';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
}

}  // namespace tv::sql
