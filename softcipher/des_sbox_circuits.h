// The DES S-boxes as circuits of and, or, xor and and-not gates, for the bitsliced
// cipher. Written by sbox_circuit_gen from the S-box tables of fips46.h; do not
// edit (the build target sbox_circuits writes it anew).
//
// Sbox<j>(x, y) computes S-box j + 1 with the input bits x[0] (the first) to x[5]
// complemented where kInputFlip[j] has bit 5 - i set, and leaves output bit y[o]
// (y[0] the first) complemented where kOutputFlip[j] has bit 3 - o set.
// Gates per S-box: 64, 55, 56, 63, 61, 56, 57, 56; 468 in all, 58.50 on average.
#ifndef VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H
#define VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H

// Kept as the generator writes it: a test compares the bytes.
// clang-format off

namespace sorv::circuits {

// Evaluates the eight DES S-boxes with bitwise gates alone, so every bit position of V carries an
// S-box evaluation of its own. A caller complements the chosen inputs, runs Sbox<j>, which
// forwards to one of S1 to S8, and undoes the chosen output complements; the tables and Sbox share
// the same zero-based j. For S1, 0b011100 has bits 4, 3 and 2 set, so x[1], x[2] and x[3] arrive
// complemented, and the all-zero S-box input enters as 0, 1, 1, 1, 0, 0.
inline constexpr unsigned kInputFlip[8] = {
    0b011100, 0b111000, 0b111011, 0b111010, 0b001101, 0b111011, 0b001001, 0b000111};
// XORing the mask into y[0] to y[3], read as a four-bit number with y[0] highest, gives the S-box
// value. For S2 the all-zero input leaves 0110, and 0110 ^ 1001 = 1111, which is 15. The masks of
// S1 and S6 are zero, so their outputs need no correction. A mask fits only the exact gates of its
// circuit.
inline constexpr unsigned kOutputFlip[8] = {
    0b0000, 0b1001, 0b0101, 0b0010, 0b1101, 0b0000, 0b0100, 0b1000};
// Each temporary is one gate, and `a & ~b` counts as one. Numbering starts at t6, so a count is
// the last temporary's number less 5: S1 ends at t69, and 69 - 5 = 64.
inline constexpr int kGateCount[8] = {64, 55, 56, 63, 61, 56, 57, 56};

// 64 gates.
template <class V>
inline void S1(const V *x, V *y) {
    // No branch and no table index depends on the data, so the same gates run for every input, and
    // bit positions of V never mix. Later gates reuse earlier ones across outputs, so a gate
    // changed for one output can alter the others.
    const V t6 = x[1] ^ x[4];
    const V t7 = x[0] ^ t6;
    const V t8 = x[1] & t7;
    const V t9 = x[5] ^ t8;
    const V t10 = t9 & x[5];
    const V t11 = t7 ^ t10;
    const V t12 = x[4] & ~t10;
    const V t13 = t7 ^ t12;
    const V t14 = t13 & x[2];
    const V t15 = t11 & ~x[2];
    // A select: t13 where x[2] is set, t11 where it is clear. The two and terms are never both
    // set, so the or loses nothing.
    const V t16 = t15 | t14;
    const V t17 = t6 & ~x[2];
    const V t18 = t9 | t17;
    const V t19 = t18 & x[0];
    const V t20 = x[1] & ~x[0];
    const V t21 = t20 | t19;
    const V t22 = x[3] & ~t11;
    const V t23 = t22 & ~x[1];
    const V t24 = t21 ^ t23;
    const V t25 = t24 & x[3];
    // The usual last step of an output: one input gates a correction. Where x[3] is clear y[3] is
    // t16, and where it is set y[3] is t16 ^ t24.
    const V t26 = t16 ^ t25;
    const V t27 = x[0] ^ x[2];
    const V t28 = x[2] | t22;
    const V t29 = x[0] | t28;
    const V t30 = t29 & x[3];
    const V t31 = t27 ^ t30;
    const V t32 = x[5] | t31;
    const V t33 = t28 ^ t32;
    const V t34 = t33 & x[1];
    const V t35 = t31 ^ t34;
    const V t36 = t16 ^ t19;
    const V t37 = t36 & ~x[3];
    const V t38 = t15 | t18;
    const V t39 = t17 ^ t38;
    const V t40 = t39 & x[3];
    // Selects t39 where x[3] is set and t36 where it is clear; the result then flips t35 in y[1]
    // only where x[4] is set.
    const V t41 = t37 | t40;
    const V t42 = t41 & x[4];
    const V t43 = t35 ^ t42;
    const V t44 = t12 | t43;
    const V t45 = t35 ^ t44;
    const V t46 = t12 ^ t37;
    const V t47 = t46 & ~x[2];
    const V t48 = t47 & ~x[0];
    const V t49 = t45 ^ t48;
    const V t50 = x[2] & x[3];
    const V t51 = t7 ^ t50;
    const V t52 = x[2] | t37;
    const V t53 = t52 & ~t23;
    const V t54 = t53 & ~x[5];
    const V t55 = t51 ^ t54;
    const V t56 = t55 & ~x[4];
    // Here the gating input works inverted: t55 corrects y[2] where x[4] is clear, and t49 passes
    // unchanged where it is set.
    const V t57 = t49 ^ t56;
    const V t58 = t46 & ~t39;
    const V t59 = t34 ^ t58;
    const V t60 = t14 & ~x[4];
    const V t61 = t59 | t60;
    const V t62 = x[4] ^ t44;
    const V t63 = x[0] ^ t62;
    const V t64 = t39 & ~t7;
    const V t65 = t61 ^ t64;
    const V t66 = t65 & x[3];
    const V t67 = t63 ^ t66;
    const V t68 = t67 & x[5];
    const V t69 = t61 ^ t68;
    // Outputs are stored only after the last read of x, here and in the other circuits, so y may
    // share storage with x. For the all-zero S-box input, t69, t43, t57 and t26 come to 1, 1, 1
    // and 0, which is 14.
    y[0] = t69;
    y[1] = t43;
    y[2] = t57;
    y[3] = t26;
}

// 55 gates.
template <class V>
inline void S2(const V *x, V *y) {
    const V t6 = x[3] & ~x[1];
    const V t7 = x[2] ^ t6;
    const V t8 = t7 ^ x[5];
    const V t9 = x[2] & ~x[5];
    const V t10 = x[1] | t9;
    const V t11 = t10 & x[0];
    const V t12 = t8 ^ t11;
    const V t13 = x[5] & ~x[2];
    const V t14 = x[1] ^ t13;
    const V t15 = t14 & ~x[0];
    const V t16 = t6 ^ t15;
    // With x[5] clear, t13 is zero and t14 is just x[1], so this term reduces to x[1] & ~x[0] &
    // ~x[5]. It is shared by t18, t23 and t38, which lead to different outputs.
    const V t17 = t15 & ~x[5];
    const V t18 = x[4] ^ t17;
    const V t19 = t18 & ~x[3];
    const V t20 = t16 ^ t19;
    const V t21 = t20 & x[4];
    const V t22 = t12 ^ t21;
    const V t23 = x[3] ^ t17;
    const V t24 = t23 & ~x[4];
    const V t25 = t8 ^ t24;
    const V t26 = x[2] | t22;
    const V t27 = t26 & ~x[1];
    const V t28 = t25 ^ t27;
    const V t29 = t12 & ~x[3];
    const V t30 = t27 | t29;
    const V t31 = t10 & t20;
    const V t32 = x[5] ^ t31;
    const V t33 = t32 & x[2];
    const V t34 = t30 & ~x[2];
    // Selects t32 where x[2] is set and t30 where it is clear; x[0] then decides whether the
    // result flips t28 to make y[2].
    const V t35 = t34 | t33;
    const V t36 = t35 & x[0];
    const V t37 = t28 ^ t36;
    const V t38 = t7 | t17;
    const V t39 = x[3] ^ t38;
    const V t40 = t20 & ~t32;
    const V t41 = t9 ^ t40;
    const V t42 = t41 & x[0];
    const V t43 = t39 ^ t42;
    const V t44 = x[0] ^ t7;
    const V t45 = t12 | t44;
    const V t46 = t8 & x[1];
    const V t47 = t45 & ~t46;
    const V t48 = t47 & ~x[4];
    const V t49 = t43 ^ t48;
    const V t50 = t44 ^ t46;
    const V t51 = x[3] ^ t50;
    const V t52 = x[1] ^ t7;
    const V t53 = t52 & x[5];
    const V t54 = t51 ^ t53;
    const V t55 = t38 | t45;
    const V t56 = x[2] & x[3];
    const V t57 = t56 & x[5];
    // t57 is set only where x[2], x[3] and x[5] all are, so this clears t55 in that one case
    // before x[4] gates it into y[1].
    const V t58 = t55 & ~t57;
    const V t59 = t58 & x[4];
    const V t60 = t54 ^ t59;
    y[0] = t22;
    y[1] = t60;
    y[2] = t37;
    y[3] = t49;
}

// 56 gates.
template <class V>
inline void S3(const V *x, V *y) {
    const V t6 = x[4] ^ x[5];
    const V t7 = x[1] ^ t6;
    // The parity of x[0], x[1], x[4] and x[5], built up so that the partial parities t6 and t7
    // remain for later gates.
    const V t8 = t7 ^ x[0];
    const V t9 = x[5] & t7;
    const V t10 = x[1] ^ t9;
    const V t11 = t10 & x[3];
    const V t12 = t8 ^ t11;
    const V t13 = x[4] & x[5];
    const V t14 = x[3] ^ t13;
    const V t15 = t14 & ~x[1];
    const V t16 = x[4] ^ t15;
    // As (a ^ b) ^ (a & b) equals a | b, this is x[1] ^ (x[4] | x[5]), got with one gate from two
    // values already at hand.
    const V t17 = t7 ^ t13;
    const V t18 = t14 & t17;
    const V t19 = t18 & ~x[0];
    const V t20 = t16 ^ t19;
    const V t21 = t20 & x[2];
    const V t22 = t12 ^ t21;
    const V t23 = x[3] ^ t7;
    const V t24 = x[2] ^ x[3];
    const V t25 = t24 & ~x[4];
    const V t26 = t23 ^ t25;
    const V t27 = t17 | t22;
    const V t28 = x[4] ^ t27;
    const V t29 = t24 & ~t18;
    const V t30 = t29 & ~x[5];
    const V t31 = t12 ^ t30;
    const V t32 = t31 & ~x[1];
    const V t33 = t28 ^ t32;
    const V t34 = t33 & ~x[0];
    const V t35 = t26 ^ t34;
    const V t36 = x[1] & ~t26;
    const V t37 = t36 & ~x[2];
    const V t38 = t25 ^ t37;
    const V t39 = x[5] | t29;
    const V t40 = t26 & t39;
    const V t41 = t40 & x[0];
    const V t42 = t38 ^ t41;
    const V t43 = t31 | t40;
    const V t44 = t24 ^ t43;
    const V t45 = x[3] ^ t9;
    const V t46 = t45 & ~x[0];
    const V t47 = t44 | t46;
    const V t48 = t47 & ~x[1];
    const V t49 = t42 ^ t48;
    const V t50 = t6 ^ t24;
    const V t51 = t36 & ~x[4];
    const V t52 = x[1] ^ t51;
    const V t53 = t52 & ~x[2];
    const V t54 = t50 ^ t53;
    const V t55 = t16 | t27;
    const V t56 = t26 ^ t53;
    // t48 was made for y[2] and serves here as a mask for y[0], so the gates of y[2] must come
    // first.
    const V t57 = t56 & ~t48;
    const V t58 = t57 & ~x[3];
    const V t59 = t55 & ~t58;
    const V t60 = t59 & x[0];
    const V t61 = t54 ^ t60;
    y[0] = t61;
    y[1] = t22;
    y[2] = t49;
    y[3] = t35;
}

// 63 gates.
template <class V>
inline void S4(const V *x, V *y) {
    const V t6 = x[0] ^ x[1];
    const V t7 = x[5] & ~t6;
    const V t8 = x[0] ^ x[4];
    const V t9 = t8 & ~x[5];
    const V t10 = t7 | t9;
    const V t11 = x[1] ^ x[5];
    const V t12 = x[0] & ~t7;
    const V t13 = x[5] ^ t12;
    const V t14 = t13 & ~x[4];
    const V t15 = t11 ^ t14;
    const V t16 = t15 & x[2];
    const V t17 = t10 ^ t16;
    const V t18 = x[3] & ~t17;
    // t18 is set only where t17 is clear, so this xor equals t17 | x[3]. t18 stays a value of its
    // own because t31 uses it again.
    const V t19 = t17 ^ t18;
    const V t20 = x[0] | t14;
    const V t21 = x[4] | t10;
    const V t22 = t21 & ~x[1];
    const V t23 = t20 ^ t22;
    const V t24 = t13 & ~t23;
    const V t25 = t15 ^ t24;
    const V t26 = t25 & x[2];
    const V t27 = t23 ^ t26;
    const V t28 = t27 & x[3];
    // Acts as a select with one side complemented: where x[3] is set, t19 is all ones and the
    // result is ~t27; where it is clear, t28 is zero and the result is t17. For the all-zero S-box
    // input x[3] is 0 and t17 is 1, so y[1] is 1.
    const V t29 = t19 & ~t28;
    const V t30 = x[2] & ~t13;
    const V t31 = t18 ^ t30;
    const V t32 = x[2] ^ t22;
    const V t33 = t32 & x[0];
    const V t34 = t27 & ~x[0];
    const V t35 = t34 | t33;
    const V t36 = t35 & ~x[3];
    const V t37 = t31 ^ t36;
    const V t38 = t31 | t32;
    const V t39 = t13 ^ t38;
    const V t40 = t8 | t37;
    const V t41 = t7 ^ t40;
    const V t42 = t41 & ~x[3];
    const V t43 = t39 ^ t42;
    const V t44 = t43 & x[4];
    const V t45 = t37 ^ t44;
    const V t46 = t35 ^ t40;
    const V t47 = t25 ^ t46;
    const V t48 = t47 & ~x[3];
    const V t49 = t10 ^ t48;
    const V t50 = t42 ^ t46;
    const V t51 = t25 & t50;
    const V t52 = t49 & ~t43;
    const V t53 = t52 & ~x[5];
    const V t54 = t51 | t53;
    const V t55 = t49 & x[2];
    const V t56 = t54 & ~x[2];
    // Selects t49 where x[2] is set and t54 where it is clear, giving y[3].
    const V t57 = t56 | t55;
    const V t58 = t45 ^ t48;
    // Folds the finished y[1] (t29) and, through t58, y[2] (t45) into y[0]. A change to either of
    // those outputs therefore changes y[0] as well.
    const V t59 = t29 ^ t58;
    const V t60 = t37 ^ t46;
    const V t61 = t60 & ~x[4];
    const V t62 = t59 ^ t61;
    const V t63 = t7 & t48;
    const V t64 = x[5] ^ t63;
    const V t65 = t29 & ~x[2];
    const V t66 = t64 | t65;
    const V t67 = t66 & x[1];
    const V t68 = t62 ^ t67;
    y[0] = t68;
    y[1] = t29;
    y[2] = t45;
    y[3] = t57;
}

// 61 gates.
template <class V>
inline void S5(const V *x, V *y) {
    const V t6 = x[0] ^ x[3];
    const V t7 = t6 & ~x[2];
    const V t8 = x[4] & ~x[3];
    const V t9 = x[2] ^ t8;
    const V t10 = t9 & ~x[1];
    const V t11 = t7 | t10;
    const V t12 = x[0] & x[2];
    const V t13 = x[4] ^ t12;
    const V t14 = t13 & ~x[5];
    const V t15 = t11 ^ t14;
    const V t16 = x[1] & ~x[2];
    const V t17 = x[0] ^ t16;
    const V t18 = x[1] | t12;
    const V t19 = t7 ^ t18;
    const V t20 = t19 & x[3];
    const V t21 = t17 ^ t20;
    const V t22 = x[0] ^ t20;
    const V t23 = t22 & ~t10;
    const V t24 = t23 & ~x[5];
    const V t25 = t21 ^ t24;
    const V t26 = t25 & ~x[4];
    // y[3] is t15 where x[4] is set and t15 ^ t25 where it is clear.
    const V t27 = t15 ^ t26;
    const V t28 = x[5] ^ t9;
    const V t29 = x[1] ^ t28;
    const V t30 = t7 | t9;
    const V t31 = t30 & x[0];
    const V t32 = t29 ^ t31;
    const V t33 = t14 & t17;
    const V t34 = x[4] ^ t33;
    const V t35 = x[4] | t21;
    const V t36 = t35 & ~x[5];
    const V t37 = t15 ^ t36;
    const V t38 = t37 & ~x[1];
    const V t39 = t34 ^ t38;
    // Besides correcting y[1], this term enters y[0] through t42, so it can't be altered for one
    // output alone.
    const V t40 = t39 & x[3];
    const V t41 = t32 ^ t40;
    const V t42 = t6 | t40;
    const V t43 = t9 ^ t42;
    const V t44 = t6 | t32;
    const V t45 = t44 & ~x[4];
    const V t46 = t28 ^ t45;
    const V t47 = t46 & x[5];
    const V t48 = t43 ^ t47;
    const V t49 = t14 ^ t34;
    const V t50 = t9 ^ t49;
    const V t51 = x[5] & ~x[0];
    const V t52 = t50 | t51;
    const V t53 = t52 & x[1];
    const V t54 = t48 ^ t53;
    const V t55 = t17 | t48;
    const V t56 = t44 ^ t55;
    const V t57 = t43 & ~t13;
    const V t58 = t57 & ~x[1];
    const V t59 = t56 ^ t58;
    const V t60 = t41 | t53;
    const V t61 = t37 ^ t60;
    const V t62 = t30 & ~t16;
    const V t63 = t62 & ~x[4];
    const V t64 = t61 ^ t63;
    const V t65 = t64 & x[3];
    const V t66 = t59 ^ t65;
    // For the all-zero S-box input all four outputs are 1; the mask 1101 turns 1111 into 0010,
    // which is 2.
    y[0] = t54;
    y[1] = t41;
    y[2] = t66;
    y[3] = t27;
}

// 56 gates.
template <class V>
inline void S6(const V *x, V *y) {
    const V t6 = x[2] ^ x[3];
    const V t7 = x[0] ^ t6;
    const V t8 = x[0] & x[2];
    const V t9 = x[1] ^ t8;
    // Where x[1] is set, t9 is the complement of t8, so the and leaves x[1] & ~(x[0] & x[2]).
    const V t10 = t9 & x[1];
    const V t11 = t7 ^ t10;
    const V t12 = x[0] & t6;
    // A select through xor: where x[0] is set, x[2] ^ (x[2] ^ x[3]) gives x[3]; where it is clear,
    // x[2] stays.
    const V t13 = x[2] ^ t12;
    const V t14 = t13 & ~x[1];
    // t10 needs x[1] set and t14 needs it clear, so the two never overlap and the or joins the two
    // cases.
    const V t15 = t10 | t14;
    const V t16 = t15 & ~x[4];
    const V t17 = t11 ^ t16;
    const V t18 = t6 ^ t9;
    const V t19 = x[4] | t18;
    const V t20 = t16 & ~x[3];
    const V t21 = x[2] ^ t20;
    const V t22 = t21 & ~x[0];
    const V t23 = t19 & ~t22;
    const V t24 = t23 & ~x[5];
    const V t25 = t17 ^ t24;
    const V t26 = x[5] ^ t18;
    const V t27 = x[4] ^ t26;
    const V t28 = x[0] ^ x[5];
    const V t29 = t9 & t28;
    const V t30 = t29 & ~x[4];
    const V t31 = t14 ^ t30;
    const V t32 = t31 & x[3];
    const V t33 = t27 ^ t32;
    const V t34 = x[0] & x[4];
    const V t35 = t17 & t29;
    const V t36 = x[3] ^ t35;
    const V t37 = t36 & x[5];
    const V t38 = t34 | t37;
    const V t39 = t38 & ~x[2];
    const V t40 = t33 ^ t39;
    const V t41 = x[4] | t11;
    const V t42 = x[2] ^ t41;
    const V t43 = x[4] & ~t12;
    const V t44 = t43 & ~x[1];
    const V t45 = t42 ^ t44;
    const V t46 = t28 & ~t14;
    const V t47 = t17 ^ t43;
    const V t48 = t10 | t47;
    const V t49 = t48 & x[3];
    const V t50 = t46 | t49;
    const V t51 = t50 & x[5];
    const V t52 = t45 ^ t51;
    const V t53 = x[3] ^ t46;
    const V t54 = t26 ^ t53;
    const V t55 = t54 & x[2];
    const V t56 = t53 ^ t55;
    const V t57 = x[5] | t10;
    const V t58 = t57 & ~t7;
    const V t59 = t58 | t39;
    const V t60 = t59 & x[4];
    const V t61 = t56 ^ t60;
    y[0] = t61;
    y[1] = t40;
    y[2] = t25;
    y[3] = t52;
}

// 57 gates.
template <class V>
inline void S7(const V *x, V *y) {
    const V t6 = x[1] ^ x[3];
    const V t7 = x[1] | x[3];
    const V t8 = x[2] ^ t7;
    const V t9 = t8 & ~x[0];
    const V t10 = t6 ^ t9;
    const V t11 = x[1] | t8;
    const V t12 = t11 & x[0];
    const V t13 = x[4] & ~x[0];
    const V t14 = t13 | t12;
    const V t15 = t14 & x[4];
    const V t16 = t10 ^ t15;
    const V t17 = x[4] ^ t9;
    const V t18 = t17 & ~x[3];
    const V t19 = t13 ^ t18;
    const V t20 = t19 & ~x[2];
    const V t21 = x[5] & ~t20;
    const V t22 = x[0] & ~t18;
    const V t23 = t22 & x[2];
    // Together with t20 to t23 this is x[5] and the complement of a select, t22 where x[2] is set,
    // else t19. For the all-zero S-box input x[2] and x[5] are 1 and t22 is 0, so t24 is 1 and
    // flips t16 from 1 to 0 for y[0].
    const V t24 = t21 & ~t23;
    const V t25 = t16 ^ t24;
    const V t26 = x[3] ^ x[4];
    const V t27 = x[0] ^ t26;
    const V t28 = x[1] & ~t19;
    const V t29 = t27 ^ t28;
    const V t30 = x[5] & ~t28;
    const V t31 = t29 ^ t30;
    const V t32 = x[1] ^ t19;
    const V t33 = x[0] | t32;
    // Where x[3] is set, t26 is the complement of x[4], so this equals x[3] & ~x[4].
    const V t34 = x[3] & t26;
    const V t35 = x[1] ^ t34;
    const V t36 = t35 & x[5];
    const V t37 = t33 & ~t36;
    const V t38 = t37 & x[2];
    // Already the final y[3], yet it goes on to mask t45 and t54, which feed y[2] and y[1].
    const V t39 = t31 ^ t38;
    const V t40 = t8 ^ t31;
    const V t41 = x[3] & t29;
    const V t42 = t12 ^ t41;
    const V t43 = t42 & ~x[4];
    const V t44 = t40 ^ t43;
    const V t45 = t39 & ~t42;
    const V t46 = t34 ^ t45;
    const V t47 = t28 | t41;
    const V t48 = t47 & x[0];
    const V t49 = t46 | t48;
    const V t50 = t49 & ~x[5];
    const V t51 = t44 ^ t50;
    const V t52 = x[1] | x[2];
    const V t53 = t17 ^ t52;
    const V t54 = x[3] & ~t39;
    const V t55 = t54 & x[0];
    const V t56 = t53 ^ t55;
    const V t57 = x[1] ^ t54;
    const V t58 = x[0] ^ t57;
    const V t59 = t40 & x[1];
    const V t60 = t58 | t59;
    const V t61 = t60 & ~x[5];
    const V t62 = t56 ^ t61;
    y[0] = t25;
    y[1] = t62;
    y[2] = t51;
    y[3] = t39;
}

// 56 gates.
template <class V>
inline void S8(const V *x, V *y) {
    const V t6 = x[3] ^ x[5];
    const V t7 = x[2] ^ t6;
    const V t8 = x[4] & ~x[2];
    const V t9 = t7 ^ t8;
    const V t10 = x[3] & x[4];
    const V t11 = x[2] ^ t10;
    const V t12 = t11 & x[1];
    const V t13 = t9 ^ t12;
    const V t14 = x[5] & ~t9;
    const V t15 = x[4] ^ t14;
    const V t16 = t15 ^ t10;
    const V t17 = t11 & ~t14;
    const V t18 = x[0] ^ t17;
    const V t19 = t18 & ~x[1];
    const V t20 = t16 ^ t19;
    const V t21 = t20 & x[0];
    // The finished y[1], used again by t31 and t55, from which the other outputs are partly built.
    const V t22 = t13 ^ t21;
    const V t23 = t8 ^ t15;
    const V t24 = t23 & x[1];
    const V t25 = t11 & ~x[1];
    const V t26 = t25 | t24;
    const V t27 = t7 & ~t24;
    const V t28 = t14 ^ t27;
    const V t29 = t28 & x[0];
    const V t30 = t26 ^ t29;
    const V t31 = t18 ^ t22;
    const V t32 = t21 ^ t23;
    const V t33 = x[1] ^ t32;
    const V t34 = t33 & ~x[3];
    const V t35 = t31 ^ t34;
    const V t36 = t30 & x[5];
    const V t37 = t35 & ~x[5];
    // Selects t30 where x[5] is set and t35 where it is clear, giving y[3].
    const V t38 = t37 | t36;
    const V t39 = x[1] & ~t27;
    const V t40 = x[2] ^ t39;
    const V t41 = t15 & x[0];
    const V t42 = t40 ^ t41;
    const V t43 = x[0] | x[3];
    const V t44 = t30 ^ t43;
    const V t45 = x[2] ^ t28;
    const V t46 = t45 & ~t18;
    const V t47 = t46 & x[1];
    const V t48 = t44 ^ t47;
    const V t49 = t48 & ~x[4];
    const V t50 = t42 ^ t49;
    const V t51 = x[3] ^ t33;
    const V t52 = t31 ^ t40;
    const V t53 = t52 & ~x[4];
    const V t54 = t51 ^ t53;
    const V t55 = x[1] & t22;
    const V t56 = t35 ^ t55;
    const V t57 = t9 | t44;
    const V t58 = t57 & ~x[2];
    const V t59 = t56 ^ t58;
    const V t60 = t59 & x[5];
    const V t61 = t54 ^ t60;
    // For the all-zero S-box input these are 0, 1, 0 and 1; the mask 1000 turns 0101 into 1101,
    // which is 13.
    y[0] = t61;
    y[1] = t22;
    y[2] = t50;
    y[3] = t38;
}

// Box is zero-based, the index used for the flip masks, so Sbox<0> runs S1 and Sbox<7> runs S8. It
// must lie in 0 to 7, as other values match no branch and write nothing to y. The flips are not
// applied here: x must come already complemented, and y goes back as the circuit leaves it.
template <int Box, class V>
inline void Sbox(const V *x, V *y) {
    // The choice is made at compile time, so each instance holds the call to a single circuit and
    // no test remains at run time.
    if constexpr (Box == 0)
        S1(x, y);
    else if constexpr (Box == 1)
        S2(x, y);
    else if constexpr (Box == 2)
        S3(x, y);
    else if constexpr (Box == 3)
        S4(x, y);
    else if constexpr (Box == 4)
        S5(x, y);
    else if constexpr (Box == 5)
        S6(x, y);
    else if constexpr (Box == 6)
        S7(x, y);
    else if constexpr (Box == 7)
        S8(x, y);
}

}  // namespace sorv::circuits

// clang-format on

#endif
