/*
 * Turns typed values into JSON and back, driven by compile-time field lists. VELTO_RECORD and
 * VELTO_ENUM specialise Record and Enum; the concepts IsRecord and IsEnum detect those, and
 * readValue(), writeValue() and hashValue() pick a branch by type and recurse through lists,
 * optionals and nested records. decode() runs one Reader over the text, and a DecodeError gathers
 * its path as it passes outwards through the enclosing values. A new kind of member type needs a
 * branch in both readValue() and writeValue(), ahead of the final one.
 */
#pragma once

#include "APIError.h"
#include "Json.h"

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// The wire form of every record, written once per record as its field list, each member with
// its key on the wire:
//
//     struct Point { qint64 x = 0; std::optional<qint64> waitDays; };
//     VELTO_RECORD(Point, (x, "x"), (waitDays, "wait_days"))
//
// gives Wire::decode<Point>(bytes), Wire::encode(point) and Wire::hashFields(point). The keys
// are written out rather than derived from the member names, so that renaming a member cannot
// change the protocol. A required field must be present, not null, and of its JSON type; an
// optional one may be absent or null and is left out when written; unknown members are
// ignored; any fault fails the whole read with a DecodeError.
//
// Closed enumerations are declared the same way, each case with its raw value:
// VELTO_ENUM(Kind, (search, "search"), (salesNavigator, "sales_navigator")).
namespace Wire {

// Has no definition here, so that IsRecord is false for a type without a field list.
template <typename T> struct Record; // specialised by VELTO_RECORD

template <typename T> struct Enum; // specialised by VELTO_ENUM

template <typename C, typename M> struct Field
{
    const char *name;
    M C::*member;
};

template <typename T>
concept IsRecord = requires
{
    Record<T>::fields();
};

template <typename T>
concept IsEnum = requires
{
    Enum<T>::values;
};

template <typename T> struct IsOptional : std::false_type
{
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};

// "inProgress" -> "in_progress"
QByteArray snakeCase(const char *camelCase);

template <IsRecord T>
constexpr std::size_t fieldCount = std::tuple_size_v<decltype(Record<T>::fields())>;

// The keys as byte arrays, built once per record type and kept, so that reading compares and
// writing emits them without converting again. Index i is the i-th field of Record<T>::fields();
// read() and write() rely on that match.
template <IsRecord T> const std::array<QByteArray, fieldCount<T>> &keysOf()
{
    static const auto keys = [] {
        std::array<QByteArray, fieldCount<T>> out;
        std::size_t i = 0;
        std::apply([&](const auto &...f) { ((out[i++] = QByteArray(f.name)), ...); },
                   Record<T>::fields());
        return out;
    }();
    return keys;
}

// Enumerations

template <IsEnum E> QString rawValue(E value)
{
    // Relies on values and names having the same length and order, as VELTO_ENUM builds both from
    // one list.
    static const auto names = [] {
        std::array<QString, Enum<E>::values.size()> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = QString::fromLatin1(Enum<E>::names[i]);
        return out;
    }();
    for (std::size_t i = 0; i < Enum<E>::values.size(); ++i) {
        if (Enum<E>::values[i] == value)
            return names[i];
    }
    return {};
}

// Compares exactly, case included; the first case with this raw value wins.
template <IsEnum E> std::optional<E> fromRawValue(QStringView raw)
{
    for (const E value : Enum<E>::values) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

template <IsEnum E> constexpr const auto &allCases()
{
    return Enum<E>::values;
}

// Reading

template <typename T> void read(Json::Reader &r, QList<T> &out);
// These overloads are declared ahead because readValue() and they call one another for nested
// types. Argument-dependent lookup goes to the namespaces of the arguments, so it would not find
// them in Wire at instantiation.
template <typename V> void read(Json::Reader &r, QMap<QString, V> &out);
template <typename T> void read(Json::Reader &r, T &out);
template <typename M> void readField(Json::Reader &r, M &field);

// Reads one value of any supported type. The order of the branches matters: bool is an integral
// type to C++, so it is taken before the integers, and lists, maps and records are left for the
// read() overloads at the end.
template <typename T> void readValue(Json::Reader &r, T &out)
{
    if constexpr (std::is_same_v<T, QString>) {
        out = r.readString();
    } else if constexpr (std::is_same_v<T, bool>) {
        out = r.readBool();
    } else if constexpr (std::is_same_v<T, double>) {
        out = r.readDouble();
    } else if constexpr (std::is_integral_v<T>) {
        const qint64 v = r.readInteger();
        if constexpr (!std::is_same_v<T, qint64>) {
            // Narrower types are checked before the cast, which would otherwise wrap: 300 for a
            // quint8 is above 255 and is reported instead of becoming 44.
            if (v < qint64(std::numeric_limits<T>::min())
                || v > qint64(std::numeric_limits<T>::max()))
                r.fail(QStringLiteral("integer out of range"));
        }
        out = T(v);
    } else if constexpr (IsOptional<T>::value) {
        if (r.peek() == Json::Kind::Null) {
            r.readNull();
            out.reset();
        } else {
            // Not emplace(): clang judges a nested record with member initializers not
            // default-constructible inside its enclosing record and keeps that answer.
            out = typename T::value_type{};
            readValue(r, *out);
        }
    } else if constexpr (IsEnum<T>) {
        const QString raw = r.readString();
        const auto value = fromRawValue<T>(raw);
        // A raw value that is not listed fails the read, so a case the backend adds breaks
        // decoding until VELTO_ENUM lists it.
        if (!value)
            throw DecodeError(QStringLiteral("unknown value \"%1\"").arg(raw));
        out = *value;
    } else {
        read(r, out);
    }
}

template <typename T> void read(Json::Reader &r, QList<T> &out)
{
    out.clear();
    r.beginArray();
    while (r.nextElement()) {
        T element{};
        try {
            // Null is an element only where the list holds optionals; elsewhere it fails the read
            // rather than leaving a default element.
            if (r.peek() == Json::Kind::Null && !IsOptional<T>::value)
                throw DecodeError(QStringLiteral("null element"));
            readValue(r, element);
        } catch (DecodeError &e) {
            // Elements are appended only once read, so out.size() is the index of the failing one:
            // 2 when the third fails.
            e.prependIndex(out.size());
            throw;
        }
        out.append(std::move(element));
    }
}

template <typename V> void read(Json::Reader &r, QMap<QString, V> &out)
{
    out.clear();
    r.beginObject();
    QByteArrayView key;
    while (r.nextKey(key)) {
        const QString name = QString::fromUtf8(key);
        V value{};
        try {
            if (r.peek() == Json::Kind::Null && !IsOptional<V>::value)
                throw DecodeError(QStringLiteral("null value"));
            readValue(r, value);
        } catch (DecodeError &e) {
            e.prependKey(name.toUtf8());
            throw;
        }
        // A repeated key replaces the earlier value.
        out.insert(name, std::move(value));
    }
}

// Reads a JSON object into a record in two passes: first each member as it arrives, marking its
// bit in `seen`, then a check over the field list for required ones that never came. Optional
// fields that do not arrive keep what `out` held, which from decode() is the default of the
// record.
template <typename T> void read(Json::Reader &r, T &out)
{
    static_assert(IsRecord<T>, "not a record: declare it with VELTO_RECORD");
    constexpr std::size_t n = fieldCount<T>;
    // One bit of `seen` per field sets this bound.
    static_assert(n <= 64, "a record holds at most 64 fields");
    const auto &keys = keysOf<T>();
    std::uint64_t seen = 0;

    r.beginObject();
    QByteArrayView key;
    // Members mostly arrive in field order, so the field after the last one is tried first.
    std::size_t expected = 0;
    while (r.nextKey(key)) {
        std::size_t index = n;
        // With fields a, b, c and the input a, c: after a, `expected` is 1, b does not match, the
        // search finds c at 2 and `expected` becomes 3, which the test against n keeps from
        // indexing past the keys.
        if (expected < n && keys[expected] == key) {
            index = expected;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                if (keys[i] == key) {
                    index = i;
                    break;
                }
            }
        }
        if (index == n) {
            // The value must be skipped whole for the next key to be found; `expected` stays, so
            // an unknown member does not upset the guess.
            r.skipValue();
            continue;
        }
        try {
            [&]<std::size_t... I>(std::index_sequence<I...>)
            {
                const auto fields = Record<T>::fields();
                (void)((index == I ? (readField(r, out.*(std::get<I>(fields).member)), true)
                                   : false)
                       || ...);
            }
            (std::make_index_sequence<n>{});
        } catch (DecodeError &e) {
            // Each level adds its own key or index as the exception passes, so the path ends up
            // complete from the outermost value inwards.
            e.prependKey(keys[index]);
            throw;
        }
        seen |= std::uint64_t(1) << index;
        expected = index + 1;
    }

    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        const auto fields = Record<T>::fields();
        auto check = [&](std::size_t i, auto member) {
            using M = std::remove_cvref_t<decltype(out.*member)>;
            // Presence alone counts here, since readField() has already refused null for required
            // members.
            if (!IsOptional<M>::value && !(seen & (std::uint64_t(1) << i))) {
                DecodeError e(
                    QStringLiteral("missing member \"%1\"").arg(QString::fromLatin1(keys[i])));
                throw e;
            }
        };
        (check(I, std::get<I>(fields).member), ...);
    }
    (std::make_index_sequence<n>{});
}

template <typename M> void readField(Json::Reader &r, M &field)
{
    if constexpr (!IsOptional<M>::value) {
        if (r.peek() == Json::Kind::Null)
            throw DecodeError(QStringLiteral("null for a required member"));
    }
    readValue(r, field);
}

// Reads one whole JSON text as T; throws DecodeError.
template <typename T> T decode(QByteArrayView json)
{
    Json::Reader r(json);
    T out{};
    readValue(r, out);
    r.finish();
    return out;
}

// Writing

template <typename T> void write(Json::Writer &w, const QList<T> &list);
template <typename V> void write(Json::Writer &w, const QMap<QString, V> &map);
template <typename T> void write(Json::Writer &w, const T &value);

template <typename T> void writeValue(Json::Writer &w, const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        w.value(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.value(value);
    } else if constexpr (std::is_same_v<T, double>) {
        w.value(value);
    } else if constexpr (std::is_integral_v<T>) {
        w.value(qint64(value));
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional becomes null where it must hold its place, as in a list. As a record
        // field it does not get here: write() leaves it out first.
        if (value)
            writeValue(w, *value);
        else
            w.null();
    } else if constexpr (IsEnum<T>) {
        w.value(rawValue(value));
    } else {
        write(w, value);
    }
}

template <typename T> void write(Json::Writer &w, const QList<T> &list)
{
    w.beginArray();
    for (const T &element : list)
        writeValue(w, element);
    w.endArray();
}

template <typename V> void write(Json::Writer &w, const QMap<QString, V> &map)
{
    w.beginObject();
    // QMap iterates in ascending key order, so equal maps give the same order of members.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        w.key(it.key().toUtf8());
        writeValue(w, it.value());
    }
    w.endObject();
}

template <typename T> void write(Json::Writer &w, const T &value)
{
    static_assert(IsRecord<T>, "not a record: declare it with VELTO_RECORD");
    const auto &keys = keysOf<T>();
    w.beginObject();
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        const auto fields = Record<T>::fields();
        auto one = [&](std::size_t i, const auto &field) {
            using M = std::remove_cvref_t<decltype(field)>;
            if constexpr (IsOptional<M>::value) {
                // Tested before the key is written, since a key without a value would be broken
                // JSON. A Point with x = 3 and no waitDays gives {"x":3}.
                if (!field)
                    return;
            }
            w.key(keys[i]);
            writeValue(w, field);
        };
        (one(I, value.*(std::get<I>(fields).member)), ...);
    }
    (std::make_index_sequence<fieldCount<T>>{});
    w.endObject();
}

// Compact JSON of one value, keys in field order.
template <typename T> QByteArray encode(const T &value)
{
    Json::Writer w;
    writeValue(w, value);
    return w.take();
}

// Hashing over every field in field order, consistent with field-by-field equality.

template <typename T> std::size_t hashValue(const T &value, std::size_t seed);

template <IsRecord T> std::size_t hashFields(const T &value, std::size_t seed = 0)
{
    std::apply([&](const auto &...f) { ((seed = hashValue(value.*(f.member), seed)), ...); },
               Record<T>::fields());
    return seed;
}

template <typename T> std::size_t hashValue(const T &value, std::size_t seed)
{
    if constexpr (IsOptional<T>::value) {
        // Whether a value is there is hashed first, so an empty optional and one holding a default
        // feed different input.
        seed = qHashMulti(seed, value.has_value());
        return value ? hashValue(*value, seed) : seed;
    } else if constexpr (IsEnum<T>) {
        return qHashMulti(seed, rawValue(value));
    } else if constexpr (IsRecord<T>) {
        return hashFields(value, seed);
    } else if constexpr (requires {
                             value.size();
                             value.cbegin();
                             typename T::value_type;
                         }
                         && !std::is_same_v<T, QString>) {
        // The size goes in first to keep neighbouring lists apart: [1], [2, 3] feeds 1, 1, 2, 2, 3
        // while [1, 2], [3] feeds 2, 1, 2, 1, 3, though the elements are the same.
        seed = qHashMulti(seed, value.size());
        for (const auto &element : value)
            seed = hashValue(element, seed);
        return seed;
    } else {
        return qHashMulti(seed, value);
    }
}

} // namespace Wire

// The FE macros apply M to the first entry and hand the rest to the macro one number lower, with
// commas between the results so that they form one argument or initialiser list. A macro cannot
// expand itself again, hence one macro for each count.
#define VELTO_PP_FE_1(M, T, a) M(T, a)
#define VELTO_PP_FE_2(M, T, a, ...) M(T, a), VELTO_PP_FE_1(M, T, __VA_ARGS__)
#define VELTO_PP_FE_3(M, T, a, ...) M(T, a), VELTO_PP_FE_2(M, T, __VA_ARGS__)
#define VELTO_PP_FE_4(M, T, a, ...) M(T, a), VELTO_PP_FE_3(M, T, __VA_ARGS__)
#define VELTO_PP_FE_5(M, T, a, ...) M(T, a), VELTO_PP_FE_4(M, T, __VA_ARGS__)
#define VELTO_PP_FE_6(M, T, a, ...) M(T, a), VELTO_PP_FE_5(M, T, __VA_ARGS__)
#define VELTO_PP_FE_7(M, T, a, ...) M(T, a), VELTO_PP_FE_6(M, T, __VA_ARGS__)
#define VELTO_PP_FE_8(M, T, a, ...) M(T, a), VELTO_PP_FE_7(M, T, __VA_ARGS__)
#define VELTO_PP_FE_9(M, T, a, ...) M(T, a), VELTO_PP_FE_8(M, T, __VA_ARGS__)
#define VELTO_PP_FE_10(M, T, a, ...) M(T, a), VELTO_PP_FE_9(M, T, __VA_ARGS__)
#define VELTO_PP_FE_11(M, T, a, ...) M(T, a), VELTO_PP_FE_10(M, T, __VA_ARGS__)
#define VELTO_PP_FE_12(M, T, a, ...) M(T, a), VELTO_PP_FE_11(M, T, __VA_ARGS__)
#define VELTO_PP_FE_13(M, T, a, ...) M(T, a), VELTO_PP_FE_12(M, T, __VA_ARGS__)
#define VELTO_PP_FE_14(M, T, a, ...) M(T, a), VELTO_PP_FE_13(M, T, __VA_ARGS__)
#define VELTO_PP_FE_15(M, T, a, ...) M(T, a), VELTO_PP_FE_14(M, T, __VA_ARGS__)
#define VELTO_PP_FE_16(M, T, a, ...) M(T, a), VELTO_PP_FE_15(M, T, __VA_ARGS__)
#define VELTO_PP_FE_17(M, T, a, ...) M(T, a), VELTO_PP_FE_16(M, T, __VA_ARGS__)
#define VELTO_PP_FE_18(M, T, a, ...) M(T, a), VELTO_PP_FE_17(M, T, __VA_ARGS__)
#define VELTO_PP_FE_19(M, T, a, ...) M(T, a), VELTO_PP_FE_18(M, T, __VA_ARGS__)
#define VELTO_PP_FE_20(M, T, a, ...) M(T, a), VELTO_PP_FE_19(M, T, __VA_ARGS__)
#define VELTO_PP_FE_21(M, T, a, ...) M(T, a), VELTO_PP_FE_20(M, T, __VA_ARGS__)
#define VELTO_PP_FE_22(M, T, a, ...) M(T, a), VELTO_PP_FE_21(M, T, __VA_ARGS__)
#define VELTO_PP_FE_23(M, T, a, ...) M(T, a), VELTO_PP_FE_22(M, T, __VA_ARGS__)
#define VELTO_PP_FE_24(M, T, a, ...) M(T, a), VELTO_PP_FE_23(M, T, __VA_ARGS__)
#define VELTO_PP_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17,  \
                      _18, _19, _20, _21, _22, _23, _24, NAME, ...)                                \
    NAME
// Picks the FE macro by counting the entries, which push the FE names to the right: with 2 entries
// FE_24 is argument 3 and FE_2 is argument 25, the NAME of VELTO_PP_PICK. The limit is 24 entries;
// with 25 the last entry itself would land in that place. Raising it takes new FE macros, more
// parameters in VELTO_PP_PICK and more names here, together.
#define VELTO_PP_FOR_EACH(M, T, ...)                                                               \
    VELTO_PP_PICK(__VA_ARGS__, VELTO_PP_FE_24, VELTO_PP_FE_23, VELTO_PP_FE_22, VELTO_PP_FE_21,     \
                  VELTO_PP_FE_20, VELTO_PP_FE_19, VELTO_PP_FE_18, VELTO_PP_FE_17, VELTO_PP_FE_16,  \
                  VELTO_PP_FE_15, VELTO_PP_FE_14, VELTO_PP_FE_13, VELTO_PP_FE_12, VELTO_PP_FE_11,  \
                  VELTO_PP_FE_10, VELTO_PP_FE_9, VELTO_PP_FE_8, VELTO_PP_FE_7, VELTO_PP_FE_6,      \
                  VELTO_PP_FE_5, VELTO_PP_FE_4, VELTO_PP_FE_3, VELTO_PP_FE_2, VELTO_PP_FE_1)       \
    (M, T, __VA_ARGS__)

// Each entry is a pair "(member, "key")".
#define VELTO_PP_STRIP(...) __VA_ARGS__
// The extra step lets VELTO_PP_STRIP open the pair before M is invoked; used directly, M would see
// the pair as one argument. For (x, "x") in Point, M gets the three arguments Point, x and "x".
#define VELTO_PP_APPLY(M, args) M args
// Fills Field in its declared order, name then member; &T::m needs the complete type, so the macro
// comes after the record.
#define VELTO_PP_FIELD_PAIR(T, m, key)                                                             \
    ::Wire::Field<T, decltype(T::m)>                                                               \
    {                                                                                              \
        key, &T::m                                                                                 \
    }
#define VELTO_PP_CASE_PAIR(T, c, key) T::c
#define VELTO_PP_NAME_PAIR(T, c, key) key
#define VELTO_PP_FIELD(T, pair) VELTO_PP_APPLY(VELTO_PP_FIELD_PAIR, (T, VELTO_PP_STRIP pair))
#define VELTO_PP_CASE(T, pair) VELTO_PP_APPLY(VELTO_PP_CASE_PAIR, (T, VELTO_PP_STRIP pair))
#define VELTO_PP_NAME(T, pair) VELTO_PP_APPLY(VELTO_PP_NAME_PAIR, (T, VELTO_PP_STRIP pair))

// Declares the field list of a record, in field order, at global scope after the record. The
// name is read only by tools that describe records; a file's own records in an unnamed
// namespace never read it.
#define VELTO_RECORD(T, ...)                                                                       \
    template <> struct Wire::Record<T>                                                             \
    {                                                                                              \
        [[maybe_unused]] static constexpr const char *name = #T;                                   \
        static constexpr auto fields()                                                             \
        {                                                                                          \
            return std::make_tuple(VELTO_PP_FOR_EACH(VELTO_PP_FIELD, T, __VA_ARGS__));             \
        }                                                                                          \
    };

// Declares the cases of a closed enumeration, in their listing order.
#define VELTO_ENUM(T, ...)                                                                         \
    template <> struct Wire::Enum<T>                                                               \
    {                                                                                              \
        static constexpr std::array values{VELTO_PP_FOR_EACH(VELTO_PP_CASE, T, __VA_ARGS__)};      \
        static constexpr std::array names{VELTO_PP_FOR_EACH(VELTO_PP_NAME, T, __VA_ARGS__)};       \
    };
