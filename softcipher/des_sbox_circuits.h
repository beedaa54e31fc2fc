// The DES S-boxes as circuits of and, or, xor and and-not gates, for the bitsliced
// cipher. Written by sbox_circuit_gen from the S-box tables of fips46.h; do not
// edit (the build target sbox_circuits writes it anew).
//
// Sbox<j>(x, y) computes S-box j + 1 with the input bits x[0] (the first) to x[5]
// complemented where kInputFlip[j] has bit 5 - i set, and leaves output bit y[o]
// (y[0] the first) complemented where kOutputFlip[j] has bit 3 - o set.
// Gates per S-box: 66, 59, 62, 59, 70, 61, 60, 57; 494 in all, 61.75 on average.
#ifndef VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H
#define VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H

namespace sorv::circuits {

inline constexpr unsigned kInputFlip[8] = {
    0b011011, 0b111000, 0b000101, 0b110111, 0b100100, 0b100010, 0b111110, 0b000111};
inline constexpr unsigned kOutputFlip[8] = {
    0b0101, 0b1001, 0b0000, 0b1011, 0b0001, 0b1110, 0b0010, 0b1000};
inline constexpr int kGateCount[8] = {66, 59, 62, 59, 70, 61, 60, 57};

// 66 gates.
template <class V>
inline void S1(const V *x, V *y) {
    const V t6 = x[0] & x[1];
    const V t7 = x[5] ^ t6;
    const V t8 = t7 ^ x[4];
    const V t9 = x[0] & ~x[5];
    const V t10 = t9 & ~x[1];
    const V t11 = x[4] | t10;
    const V t12 = t11 & x[0];
    const V t13 = x[1] & ~x[0];
    const V t14 = t13 | t12;
    const V t15 = t14 & x[2];
    const V t16 = t8 ^ t15;
    const V t17 = x[3] & ~t7;
    const V t18 = t17 & ~x[4];
    const V t19 = t13 ^ t18;
    const V t20 = x[4] & ~t10;
    const V t21 = t20 & x[0];
    const V t22 = t8 & ~x[0];
    const V t23 = t22 | t21;
    const V t24 = t23 & x[2];
    const V t25 = t19 ^ t24;
    const V t26 = t25 & x[3];
    const V t27 = t16 & ~x[3];
    const V t28 = t27 | t26;
    const V t29 = x[3] ^ t16;
    const V t30 = x[0] | t19;
    const V t31 = t30 & x[1];
    const V t32 = t29 ^ t31;
    const V t33 = t20 & ~t27;
    const V t34 = x[0] & ~x[4];
    const V t35 = t34 | t33;
    const V t36 = t35 & ~x[2];
    const V t37 = t32 ^ t36;
    const V t38 = t7 & ~t23;
    const V t39 = t30 & ~x[4];
    const V t40 = x[1] ^ t39;
    const V t41 = t40 & x[3];
    const V t42 = t38 ^ t41;
    const V t43 = t12 | t19;
    const V t44 = t43 & x[2];
    const V t45 = t42 ^ t44;
    const V t46 = t45 & x[5];
    const V t47 = t37 ^ t46;
    const V t48 = t9 ^ t35;
    const V t49 = t48 & x[0];
    const V t50 = t13 | t49;
    const V t51 = t16 & x[1];
    const V t52 = x[2] & ~t51;
    const V t53 = t50 ^ t52;
    const V t54 = t12 ^ t16;
    const V t55 = t37 & ~x[1];
    const V t56 = t29 & ~t55;
    const V t57 = t56 & ~x[5];
    const V t58 = t54 ^ t57;
    const V t59 = t58 & x[3];
    const V t60 = t53 ^ t59;
    const V t61 = t14 ^ t41;
    const V t62 = t30 & ~x[3];
    const V t63 = t32 & x[4];
    const V t64 = t62 ^ t63;
    const V t65 = t64 & x[5];
    const V t66 = t61 ^ t65;
    const V t67 = t65 & ~x[1];
    const V t68 = x[2] & ~t67;
    const V t69 = t20 & ~t28;
    const V t70 = t68 & ~t69;
    const V t71 = t66 ^ t70;
    y[0] = t28;
    y[1] = t47;
    y[2] = t60;
    y[3] = t71;
}

// 59 gates.
template <class V>
inline void S2(const V *x, V *y) {
    const V t6 = x[3] ^ x[4];
    const V t7 = x[0] ^ x[3];
    const V t8 = t7 & ~x[4];
    const V t9 = x[4] | t8;
    const V t10 = t9 & x[1];
    const V t11 = t6 ^ t10;
    const V t12 = x[4] & ~x[0];
    const V t13 = x[5] & ~t12;
    const V t14 = t13 & ~x[2];
    const V t15 = t11 ^ t14;
    const V t16 = t12 & x[1];
    const V t17 = t11 | t16;
    const V t18 = x[0] & ~x[1];
    const V t19 = x[2] & ~t18;
    const V t20 = t17 ^ t19;
    const V t21 = t15 & x[5];
    const V t22 = t20 & ~x[5];
    const V t23 = t22 | t21;
    const V t24 = x[1] ^ t6;
    const V t25 = t24 & x[1];
    const V t26 = t9 ^ t25;
    const V t27 = t26 & ~x[0];
    const V t28 = t24 ^ t27;
    const V t29 = x[3] | t20;
    const V t30 = t29 & ~x[1];
    const V t31 = t12 | t30;
    const V t32 = t31 & x[5];
    const V t33 = t28 ^ t32;
    const V t34 = t7 & x[1];
    const V t35 = t15 | t34;
    const V t36 = t35 | t18;
    const V t37 = t26 ^ t35;
    const V t38 = t37 & ~x[3];
    const V t39 = t36 ^ t38;
    const V t40 = t39 & ~x[2];
    const V t41 = t33 ^ t40;
    const V t42 = t20 & x[5];
    const V t43 = t6 ^ t42;
    const V t44 = t43 & x[1];
    const V t45 = x[2] & ~x[1];
    const V t46 = t45 | t44;
    const V t47 = x[0] & ~x[5];
    const V t48 = t46 ^ t47;
    const V t49 = x[1] ^ t23;
    const V t50 = t20 & ~x[0];
    const V t51 = t49 | t50;
    const V t52 = t51 & ~x[4];
    const V t53 = t48 ^ t52;
    const V t54 = x[4] & ~t50;
    const V t55 = t54 & ~x[1];
    const V t56 = t48 ^ t55;
    const V t57 = x[3] & x[2];
    const V t58 = t31 & ~t57;
    const V t59 = t53 & x[3];
    const V t60 = t39 & ~t59;
    const V t61 = t60 & x[0];
    const V t62 = t58 ^ t61;
    const V t63 = t62 & x[5];
    const V t64 = t56 ^ t63;
    y[0] = t23;
    y[1] = t64;
    y[2] = t41;
    y[3] = t53;
}

// 62 gates.
template <class V>
inline void S3(const V *x, V *y) {
    const V t6 = x[1] ^ x[3];
    const V t7 = t6 ^ x[5];
    const V t8 = x[4] & ~x[2];
    const V t9 = x[3] ^ t8;
    const V t10 = t9 & x[4];
    const V t11 = t7 ^ t10;
    const V t12 = x[5] & x[1];
    const V t13 = x[2] & ~x[1];
    const V t14 = t13 | t12;
    const V t15 = t14 & ~x[4];
    const V t16 = x[0] & ~t15;
    const V t17 = x[1] & ~x[2];
    const V t18 = t6 ^ t17;
    const V t19 = t18 & ~x[5];
    const V t20 = x[4] ^ t19;
    const V t21 = t20 & x[3];
    const V t22 = t16 ^ t21;
    const V t23 = t22 & x[0];
    const V t24 = t11 ^ t23;
    const V t25 = t11 ^ t15;
    const V t26 = t25 & ~x[1];
    const V t27 = t20 ^ t26;
    const V t28 = t24 & x[4];
    const V t29 = x[2] ^ t28;
    const V t30 = t29 & ~x[3];
    const V t31 = x[1] ^ t30;
    const V t32 = t31 & x[0];
    const V t33 = t27 ^ t32;
    const V t34 = x[1] & x[2];
    const V t35 = t26 | t34;
    const V t36 = x[2] ^ t26;
    const V t37 = x[3] & ~t15;
    const V t38 = t36 | t37;
    const V t39 = t35 & x[0];
    const V t40 = t38 & ~x[0];
    const V t41 = t40 | t39;
    const V t42 = t41 & x[5];
    const V t43 = t33 ^ t42;
    const V t44 = t16 ^ t25;
    const V t45 = x[0] | t37;
    const V t46 = t45 & x[2];
    const V t47 = t44 ^ t46;
    const V t48 = t18 | t29;
    const V t49 = t48 & ~x[0];
    const V t50 = t33 ^ t49;
    const V t51 = x[0] & x[5];
    const V t52 = t50 | t51;
    const V t53 = t52 & ~x[3];
    const V t54 = t47 ^ t53;
    const V t55 = t43 ^ t44;
    const V t56 = t11 & ~t42;
    const V t57 = t56 & x[2];
    const V t58 = t55 & ~t57;
    const V t59 = x[0] ^ t20;
    const V t60 = t17 & x[5];
    const V t61 = t59 ^ t60;
    const V t62 = x[5] | t49;
    const V t63 = t62 & x[3];
    const V t64 = t61 ^ t63;
    const V t65 = t64 & x[1];
    const V t66 = t58 & ~x[1];
    const V t67 = t66 | t65;
    y[0] = t67;
    y[1] = t54;
    y[2] = t43;
    y[3] = t24;
}

// 59 gates.
template <class V>
inline void S4(const V *x, V *y) {
    const V t6 = x[0] & ~x[4];
    const V t7 = x[1] ^ t6;
    const V t8 = x[4] & ~x[0];
    const V t9 = x[1] ^ t8;
    const V t10 = t9 & ~x[2];
    const V t11 = t7 ^ t10;
    const V t12 = x[3] & ~x[0];
    const V t13 = t12 & ~x[2];
    const V t14 = t6 | t13;
    const V t15 = t14 & ~x[1];
    const V t16 = x[4] ^ t15;
    const V t17 = t16 & x[3];
    const V t18 = t11 ^ t17;
    const V t19 = x[1] ^ x[2];
    const V t20 = x[2] & ~x[0];
    const V t21 = t10 | t20;
    const V t22 = t21 & x[3];
    const V t23 = t19 ^ t22;
    const V t24 = t23 & ~x[4];
    const V t25 = x[4] ^ t24;
    const V t26 = x[1] & ~t20;
    const V t27 = x[3] & ~t23;
    const V t28 = t26 ^ t27;
    const V t29 = t28 & x[4];
    const V t30 = t25 & ~t29;
    const V t31 = t30 & x[5];
    const V t32 = t18 ^ t31;
    const V t33 = x[2] ^ t9;
    const V t34 = t33 & ~x[3];
    const V t35 = t27 | t34;
    const V t36 = t11 & x[3];
    const V t37 = t7 ^ t36;
    const V t38 = t18 & x[4];
    const V t39 = t37 & ~t38;
    const V t40 = t39 & x[0];
    const V t41 = t35 ^ t40;
    const V t42 = x[5] & ~t23;
    const V t43 = t42 & ~x[0];
    const V t44 = t6 ^ t43;
    const V t45 = t44 & ~x[2];
    const V t46 = t39 ^ t45;
    const V t47 = t12 & ~x[1];
    const V t48 = t32 ^ t47;
    const V t49 = t48 & x[3];
    const V t50 = t46 | t49;
    const V t51 = t50 & x[5];
    const V t52 = t41 ^ t51;
    const V t53 = t14 ^ t24;
    const V t54 = x[4] & ~t36;
    const V t55 = t53 | t54;
    const V t56 = t41 & x[3];
    const V t57 = t9 ^ t56;
    const V t58 = t57 & ~x[2];
    const V t59 = t55 & ~t58;
    const V t60 = t59 & ~x[5];
    const V t61 = t41 ^ t60;
    const V t62 = t18 ^ t30;
    const V t63 = x[5] & ~t30;
    const V t64 = t62 ^ t63;
    y[0] = t61;
    y[1] = t52;
    y[2] = t32;
    y[3] = t64;
}

// 70 gates.
template <class V>
inline void S5(const V *x, V *y) {
    const V t6 = x[2] & x[3];
    const V t7 = x[1] & ~t6;
    const V t8 = t7 & ~x[0];
    const V t9 = x[2] ^ t8;
    const V t10 = x[2] | x[3];
    const V t11 = t10 & ~x[0];
    const V t12 = x[0] ^ t11;
    const V t13 = t12 & x[4];
    const V t14 = t9 ^ t13;
    const V t15 = x[0] ^ x[3];
    const V t16 = t15 & ~x[1];
    const V t17 = t14 ^ t16;
    const V t18 = t14 & ~x[0];
    const V t19 = x[2] | t18;
    const V t20 = x[0] & x[4];
    const V t21 = x[1] ^ t20;
    const V t22 = t21 & x[2];
    const V t23 = t19 & ~t22;
    const V t24 = t23 & x[3];
    const V t25 = x[5] & ~t24;
    const V t26 = t17 ^ t25;
    const V t27 = x[4] | t8;
    const V t28 = t27 & ~x[5];
    const V t29 = t15 ^ t28;
    const V t30 = t28 & ~x[0];
    const V t31 = x[3] ^ t30;
    const V t32 = x[5] | t29;
    const V t33 = t32 & ~x[4];
    const V t34 = t31 ^ t33;
    const V t35 = t34 & ~x[2];
    const V t36 = t29 ^ t35;
    const V t37 = t11 | t17;
    const V t38 = t37 & x[4];
    const V t39 = t33 | t38;
    const V t40 = x[2] & ~x[5];
    const V t41 = t26 | t40;
    const V t42 = t41 & ~x[0];
    const V t43 = t39 & ~t42;
    const V t44 = t43 & ~x[1];
    const V t45 = t36 ^ t44;
    const V t46 = x[5] ^ t39;
    const V t47 = t46 & x[0];
    const V t48 = t18 | t47;
    const V t49 = x[5] | t44;
    const V t50 = t49 & x[0];
    const V t51 = t27 & ~x[0];
    const V t52 = t51 | t50;
    const V t53 = t52 & ~x[2];
    const V t54 = t48 ^ t53;
    const V t55 = t26 & x[4];
    const V t56 = t52 ^ t55;
    const V t57 = x[3] & ~t46;
    const V t58 = t57 & ~x[1];
    const V t59 = t56 ^ t58;
    const V t60 = t59 & x[3];
    const V t61 = t54 ^ t60;
    const V t62 = x[4] | t54;
    const V t63 = t62 & ~x[3];
    const V t64 = t21 ^ t63;
    const V t65 = t63 & ~x[1];
    const V t66 = t39 ^ t65;
    const V t67 = t66 & x[2];
    const V t68 = t64 ^ t67;
    const V t69 = t45 & ~x[4];
    const V t70 = t48 | t69;
    const V t71 = t33 | t46;
    const V t72 = t71 & ~x[2];
    const V t73 = t70 | t72;
    const V t74 = t73 & x[5];
    const V t75 = t68 ^ t74;
    y[0] = t75;
    y[1] = t26;
    y[2] = t61;
    y[3] = t45;
}

// 61 gates.
template <class V>
inline void S6(const V *x, V *y) {
    const V t6 = x[1] | x[5];
    const V t7 = t6 & ~x[4];
    const V t8 = x[5] ^ t7;
    const V t9 = x[1] ^ x[5];
    const V t10 = t9 & ~x[4];
    const V t11 = x[0] ^ t10;
    const V t12 = t11 & ~x[3];
    const V t13 = t8 ^ t12;
    const V t14 = x[4] & ~x[1];
    const V t15 = x[0] & ~t14;
    const V t16 = t15 & x[2];
    const V t17 = t13 ^ t16;
    const V t18 = x[3] & ~x[4];
    const V t19 = t18 & ~x[5];
    const V t20 = t9 | t19;
    const V t21 = x[4] & ~x[3];
    const V t22 = t20 ^ t21;
    const V t23 = x[2] & ~t8;
    const V t24 = t22 ^ t23;
    const V t25 = t24 & ~x[0];
    const V t26 = t17 ^ t25;
    const V t27 = x[0] ^ t22;
    const V t28 = t15 & ~t19;
    const V t29 = t26 & ~x[0];
    const V t30 = t29 | t28;
    const V t31 = t30 & x[3];
    const V t32 = t27 ^ t31;
    const V t33 = x[3] | x[4];
    const V t34 = t33 & x[0];
    const V t35 = t25 | t34;
    const V t36 = t29 & ~x[1];
    const V t37 = t35 | t36;
    const V t38 = t37 & x[2];
    const V t39 = t32 ^ t38;
    const V t40 = t9 ^ t18;
    const V t41 = x[3] | x[5];
    const V t42 = t17 | t32;
    const V t43 = t42 & x[4];
    const V t44 = t41 ^ t43;
    const V t45 = t44 & x[0];
    const V t46 = t40 ^ t45;
    const V t47 = t30 & x[1];
    const V t48 = t15 ^ t47;
    const V t49 = t44 & ~x[1];
    const V t50 = x[5] | t49;
    const V t51 = t50 & x[4];
    const V t52 = t48 | t51;
    const V t53 = t52 & ~x[2];
    const V t54 = t46 ^ t53;
    const V t55 = t51 ^ t54;
    const V t56 = t8 ^ t24;
    const V t57 = t56 & x[0];
    const V t58 = t55 ^ t57;
    const V t59 = t29 & x[5];
    const V t60 = t42 & ~x[5];
    const V t61 = t60 | t59;
    const V t62 = x[4] ^ t39;
    const V t63 = t62 & x[3];
    const V t64 = t61 ^ t63;
    const V t65 = t64 & x[1];
    const V t66 = t58 ^ t65;
    y[0] = t66;
    y[1] = t39;
    y[2] = t26;
    y[3] = t54;
}

// 60 gates.
template <class V>
inline void S7(const V *x, V *y) {
    const V t6 = x[2] ^ x[5];
    const V t7 = t6 & ~x[0];
    const V t8 = x[4] ^ t7;
    const V t9 = x[1] & ~x[0];
    const V t10 = x[5] ^ t9;
    const V t11 = t10 & ~x[2];
    const V t12 = x[3] ^ t11;
    const V t13 = t12 & ~x[4];
    const V t14 = x[0] ^ t13;
    const V t15 = t14 & ~x[3];
    const V t16 = t8 ^ t15;
    const V t17 = x[5] & ~x[4];
    const V t18 = x[0] ^ t17;
    const V t19 = t18 & ~x[3];
    const V t20 = t6 ^ t19;
    const V t21 = t8 & x[4];
    const V t22 = t12 | t21;
    const V t23 = t22 & ~x[0];
    const V t24 = t20 ^ t23;
    const V t25 = t24 & ~x[1];
    const V t26 = t16 ^ t25;
    const V t27 = t24 & ~x[4];
    const V t28 = t16 & ~t27;
    const V t29 = t28 & ~x[5];
    const V t30 = t24 ^ t29;
    const V t31 = t24 & x[4];
    const V t32 = x[0] | t31;
    const V t33 = t32 & ~x[1];
    const V t34 = t30 ^ t33;
    const V t35 = t14 & ~x[5];
    const V t36 = t21 ^ t35;
    const V t37 = t34 & x[5];
    const V t38 = t6 | t37;
    const V t39 = t38 & ~x[1];
    const V t40 = t36 ^ t39;
    const V t41 = t40 & x[3];
    const V t42 = t34 ^ t41;
    const V t43 = t12 ^ t24;
    const V t44 = x[3] | t37;
    const V t45 = t44 & ~x[1];
    const V t46 = t43 ^ t45;
    const V t47 = t6 & ~x[3];
    const V t48 = t35 | t47;
    const V t49 = t15 & x[1];
    const V t50 = t48 ^ t49;
    const V t51 = t50 & x[4];
    const V t52 = t46 ^ t51;
    const V t53 = x[3] | x[5];
    const V t54 = t53 & ~x[4];
    const V t55 = t43 ^ t54;
    const V t56 = t31 | t37;
    const V t57 = t56 & ~x[2];
    const V t58 = t55 ^ t57;
    const V t59 = t38 & ~t57;
    const V t60 = t58 & x[5];
    const V t61 = t21 | t60;
    const V t62 = t61 & ~x[0];
    const V t63 = t59 ^ t62;
    const V t64 = t63 & ~x[1];
    const V t65 = t58 ^ t64;
    y[0] = t42;
    y[1] = t26;
    y[2] = t52;
    y[3] = t65;
}

// 57 gates.
template <class V>
inline void S8(const V *x, V *y) {
    const V t6 = x[0] | x[2];
    const V t7 = t6 & ~x[1];
    const V t8 = x[3] ^ t7;
    const V t9 = x[3] & x[1];
    const V t10 = x[4] & ~t9;
    const V t11 = t10 & ~x[0];
    const V t12 = x[2] ^ t11;
    const V t13 = t12 & x[4];
    const V t14 = t8 ^ t13;
    const V t15 = x[3] ^ x[4];
    const V t16 = x[1] & ~x[3];
    const V t17 = t15 ^ t16;
    const V t18 = t17 & x[2];
    const V t19 = t15 ^ t18;
    const V t20 = t19 & x[0];
    const V t21 = x[5] ^ t20;
    const V t22 = t21 & x[5];
    const V t23 = t14 ^ t22;
    const V t24 = x[0] ^ t14;
    const V t25 = t24 & ~x[1];
    const V t26 = t12 ^ t25;
    const V t27 = x[1] & x[0];
    const V t28 = t8 ^ t27;
    const V t29 = t28 & ~x[4];
    const V t30 = t26 ^ t29;
    const V t31 = t12 & t14;
    const V t32 = t31 & ~x[1];
    const V t33 = x[1] ^ t32;
    const V t34 = x[4] & x[0];
    const V t35 = t14 ^ t34;
    const V t36 = t35 & x[3];
    const V t37 = t33 ^ t36;
    const V t38 = t37 & ~x[5];
    const V t39 = t30 ^ t38;
    const V t40 = t13 ^ t17;
    const V t41 = x[5] | t30;
    const V t42 = t41 & x[1];
    const V t43 = x[4] & ~x[1];
    const V t44 = t43 | t42;
    const V t45 = t44 & x[3];
    const V t46 = t40 ^ t45;
    const V t47 = t30 & ~x[1];
    const V t48 = x[5] & ~t47;
    const V t49 = t30 & ~x[4];
    const V t50 = t9 ^ t49;
    const V t51 = t50 & ~x[5];
    const V t52 = t48 | t51;
    const V t53 = t52 & x[0];
    const V t54 = t46 ^ t53;
    const V t55 = t19 & ~x[0];
    const V t56 = t46 ^ t55;
    const V t57 = t11 & x[3];
    const V t58 = x[0] ^ t57;
    const V t59 = t58 & x[4];
    const V t60 = t56 ^ t59;
    const V t61 = t60 & x[5];
    const V t62 = t41 & ~t61;
    y[0] = t62;
    y[1] = t23;
    y[2] = t54;
    y[3] = t39;
}

template <int Box, class V>
inline void Sbox(const V *x, V *y) {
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

#endif
