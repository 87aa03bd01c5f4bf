#include "crypto/limbs_x86.h"

namespace corvane {
namespace {

// Does `kCount` limbs of a row and steps over them. ADCX and ADOX carry through different flags,
// so the two additions that each product needs run side by side. Compilers do not emit them so.
template <std::size_t kCount>
void MultiplyAddRun(Limb*& sum, const Limb*& row, Limb factor, Limb& carry) {
  Limb low;
  Limb high;
  asm volatile(
      R"(
      xor %k[low], %k[low]
      .set .Loffset, 0
      .rept %c[count]
        mulx .Loffset(%[row]), %[low], %[high]
        adcx %[carry], %[low]
        adox .Loffset(%[sum]), %[low]
        mov %[low], .Loffset(%[sum])
        mov %[high], %[carry]
        .set .Loffset, .Loffset + 8
      .endr
      mov $0, %k[low]
      adcx %[low], %[carry]
      adox %[low], %[carry]
      )"
      : [low] "=&r"(low), [high] "=&r"(high), [carry] "+&r"(carry)
      : [sum] "r"(sum), [row] "r"(row), "d"(factor), [count] "i"(kCount)
      : "cc", "memory");
  sum += kCount;
  row += kCount;
}

}  // namespace

Limb MultiplyAddRowAdx(Limb* sum, const Limb* row, std::size_t count, Limb factor) {
  Limb carry = 0;
  for (; count >= 16; count -= 16) MultiplyAddRun<16>(sum, row, factor, carry);
  if (count & 8) MultiplyAddRun<8>(sum, row, factor, carry);
  if (count & 4) MultiplyAddRun<4>(sum, row, factor, carry);
  if (count & 2) MultiplyAddRun<2>(sum, row, factor, carry);
  if (count & 1) MultiplyAddRun<1>(sum, row, factor, carry);
  return carry;
}

}  // namespace corvane
