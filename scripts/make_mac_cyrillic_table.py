#!/usr/bin/env python3
"""Prints the upper half of Mac Cyrillic (Apple's current table, with the euro sign at 0xFF)
as the C++ initialiser that text/charsets.cpp holds. Run it and paste the output over
kMacCyrillicUpper when the table is to be renewed."""
codes = [ord(c) for c in bytes(range(0x80, 0x100)).decode("mac_cyrillic")]
rows = [", ".join(f"0x{c:04X}" for c in codes[k:k + 12]) for k in range(0, 128, 12)]
print("constexpr UpperHalf kMacCyrillicUpper = {")
for row in rows:
    print(f"    {row},")
print("};")
