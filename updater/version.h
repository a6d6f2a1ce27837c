// Version numbers of the form a.b.c.d and their order.
#pragma once

#include <array>
#include <compare>
#include <string>

class CVersion {
public:
    // Splits at "." into the non-empty pieces and reads the first four as decimal
    // numbers (leading digits, else 0); missing ones stay 0. A piece too large for
    // a signed 32-bit number makes the version invalid.
    static CVersion Parse(const std::wstring& text);

    bool IsValid() const { return m_valid; }
    bool IsZero() const { return m_numbers == std::array<int, 4>{}; }
    const std::array<int, 4>& Numbers() const { return m_numbers; }

    // Number by number from the first.
    friend std::strong_ordering operator<=>(const CVersion& a, const CVersion& b)
    {
        return a.m_numbers <=> b.m_numbers;
    }
    friend bool operator==(const CVersion& a, const CVersion& b) { return a.m_numbers == b.m_numbers; }

private:
    std::array<int, 4> m_numbers{};
    bool m_valid = true;
};
