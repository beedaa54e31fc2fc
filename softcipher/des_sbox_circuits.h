// The DES S-boxes as circuits of and, or, xor and and-not gates, for the bitsliced
// cipher. Written by sbox_circuit_gen from the S-box tables of fips46.h; do not
// edit (the build target sbox_circuits writes it anew).
//
// Sbox<j>(x, y) computes S-box j + 1 with the input bits x[0] (the first) to x[5]
// complemented where kInputFlip[j] has bit 5 - i set, and leaves output bit y[o]
// (y[0] the first) complemented where kOutputFlip[j] has bit 3 - o set.
// Gates per S-box: 82, 73, 75, 68, 80, 72, 75, 72; 597 in all, 74.62 on average.
#ifndef VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H
#define VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H

namespace sorv::circuits {

inline constexpr unsigned kInputFlip[8] = {
    0b111011, 0b001011, 0b000000, 0b001001, 0b100011, 0b010011, 0b100010, 0b010010};
inline constexpr unsigned kOutputFlip[8] = {
    0b0000, 0b0010, 0b1010, 0b0110, 0b1000, 0b0001, 0b0100, 0b1001};
inline constexpr int kGateCount[8] = {82, 73, 75, 68, 80, 72, 75, 72};

// 82 gates.
template <class V>
inline void S1(const V *x, V *y) {
    const V t6 = x[0] & ~x[1];
    const V t7 = x[4] ^ t6;
    const V t8 = t7 & x[5];
    const V t9 = x[0] & ~t8;
    const V t10 = t9 & ~x[3];
    const V t11 = x[4] ^ t10;
    const V t12 = x[1] ^ x[5];
    const V t13 = t12 & x[3];
    const V t14 = t11 | t13;
    const V t15 = x[4] & ~x[3];
    const V t16 = x[1] ^ t15;
    const V t17 = t16 & ~x[5];
    const V t18 = x[4] ^ t17;
    const V t19 = t18 & ~x[2];
    const V t20 = t14 ^ t19;
    const V t21 = x[3] | t17;
    const V t22 = x[1] ^ t17;
    const V t23 = t22 & x[1];
    const V t24 = t21 ^ t23;
    const V t25 = t16 & ~x[3];
    const V t26 = x[2] ^ x[4];
    const V t27 = t26 & ~x[1];
    const V t28 = t25 | t27;
    const V t29 = t28 & x[5];
    const V t30 = t15 ^ t29;
    const V t31 = t30 & x[2];
    const V t32 = t24 ^ t31;
    const V t33 = t32 & ~x[0];
    const V t34 = t20 ^ t33;
    const V t35 = t12 | t27;
    const V t36 = t11 & x[1];
    const V t37 = t9 ^ t36;
    const V t38 = t37 & x[0];
    const V t39 = t35 ^ t38;
    const V t40 = x[4] & ~t36;
    const V t41 = t40 & ~x[5];
    const V t42 = t11 ^ t41;
    const V t43 = t42 & ~x[2];
    const V t44 = t39 ^ t43;
    const V t45 = t44 & ~x[3];
    const V t46 = x[3] ^ t45;
    const V t47 = x[0] ^ t35;
    const V t48 = t47 & x[0];
    const V t49 = t8 | t48;
    const V t50 = t49 & x[2];
    const V t51 = t14 ^ t50;
    const V t52 = x[4] & ~x[0];
    const V t53 = t43 ^ t52;
    const V t54 = t53 & x[1];
    const V t55 = t51 & ~t54;
    const V t56 = t55 & x[3];
    const V t57 = t46 & ~t56;
    const V t58 = x[2] ^ t39;
    const V t59 = t58 & ~x[4];
    const V t60 = t16 ^ t59;
    const V t61 = t16 | t58;
    const V t62 = t61 & ~x[3];
    const V t63 = t14 ^ t62;
    const V t64 = t63 & ~x[0];
    const V t65 = t60 ^ t64;
    const V t66 = t36 ^ t57;
    const V t67 = t66 & x[3];
    const V t68 = t27 ^ t67;
    const V t69 = t44 & t63;
    const V t70 = t69 & x[0];
    const V t71 = t68 ^ t70;
    const V t72 = t71 & ~x[5];
    const V t73 = t65 ^ t72;
    const V t74 = x[4] | t28;
    const V t75 = t74 & ~x[0];
    const V t76 = t60 ^ t75;
    const V t77 = t24 ^ t39;
    const V t78 = t77 & ~x[4];
    const V t79 = t11 ^ t78;
    const V t80 = t79 & x[5];
    const V t81 = t76 ^ t80;
    const V t82 = t63 & x[0];
    const V t83 = t59 ^ t82;
    const V t84 = t15 & ~x[5];
    const V t85 = t83 | t84;
    const V t86 = t85 & ~x[2];
    const V t87 = t81 ^ t86;
    y[0] = t57;
    y[1] = t34;
    y[2] = t87;
    y[3] = t73;
}

// 73 gates.
template <class V>
inline void S2(const V *x, V *y) {
    const V t6 = x[2] ^ x[4];
    const V t7 = t6 & ~x[0];
    const V t8 = x[0] | t7;
    const V t9 = x[0] & x[4];
    const V t10 = t9 & ~x[2];
    const V t11 = t8 & ~t10;
    const V t12 = t11 & ~x[5];
    const V t13 = x[5] | t12;
    const V t14 = x[0] ^ t6;
    const V t15 = t14 & x[5];
    const V t16 = t13 & ~t15;
    const V t17 = x[0] & x[5];
    const V t18 = x[3] ^ t17;
    const V t19 = t18 & ~x[4];
    const V t20 = x[1] ^ t19;
    const V t21 = t20 & x[3];
    const V t22 = t16 ^ t21;
    const V t23 = x[4] ^ t20;
    const V t24 = t23 & ~x[3];
    const V t25 = t7 ^ t24;
    const V t26 = x[1] ^ x[5];
    const V t27 = t26 & ~x[0];
    const V t28 = t10 | t27;
    const V t29 = t28 & x[2];
    const V t30 = t25 ^ t29;
    const V t31 = t30 & x[1];
    const V t32 = t22 ^ t31;
    const V t33 = x[2] ^ t31;
    const V t34 = t12 | t23;
    const V t35 = t34 & x[4];
    const V t36 = t32 ^ t35;
    const V t37 = t36 & x[0];
    const V t38 = t33 ^ t37;
    const V t39 = x[1] ^ t36;
    const V t40 = t39 & x[5];
    const V t41 = t7 ^ t40;
    const V t42 = t41 & ~x[2];
    const V t43 = t38 ^ t42;
    const V t44 = t22 & ~t28;
    const V t45 = t44 & x[1];
    const V t46 = x[3] & ~t45;
    const V t47 = t19 & ~t15;
    const V t48 = t47 & ~x[1];
    const V t49 = t46 & ~t48;
    const V t50 = t43 ^ t49;
    const V t51 = x[3] ^ t11;
    const V t52 = t20 & ~x[3];
    const V t53 = x[5] & ~t52;
    const V t54 = t53 & x[1];
    const V t55 = t51 ^ t54;
    const V t56 = x[5] ^ t34;
    const V t57 = t56 & x[0];
    const V t58 = t47 ^ t57;
    const V t59 = t58 & ~x[4];
    const V t60 = t26 ^ t59;
    const V t61 = t60 & x[2];
    const V t62 = t55 ^ t61;
    const V t63 = x[0] | t49;
    const V t64 = t63 & x[3];
    const V t65 = t20 ^ t64;
    const V t66 = t60 & ~t24;
    const V t67 = t66 & ~x[0];
    const V t68 = t65 & ~t67;
    const V t69 = t30 & ~x[3];
    const V t70 = t62 ^ t69;
    const V t71 = t70 & ~x[5];
    const V t72 = x[2] ^ t71;
    const V t73 = t55 & ~x[0];
    const V t74 = t38 ^ t73;
    const V t75 = t74 & x[5];
    const V t76 = t72 & ~t75;
    const V t77 = t76 & x[2];
    const V t78 = t68 ^ t77;
    y[0] = t32;
    y[1] = t62;
    y[2] = t78;
    y[3] = t50;
}

// 75 gates.
template <class V>
inline void S3(const V *x, V *y) {
    const V t6 = x[2] ^ x[5];
    const V t7 = t6 & ~x[0];
    const V t8 = x[0] | t7;
    const V t9 = x[0] ^ x[5];
    const V t10 = t9 & ~x[3];
    const V t11 = t6 ^ t10;
    const V t12 = t11 & x[0];
    const V t13 = t8 & ~t12;
    const V t14 = x[2] ^ x[3];
    const V t15 = t14 & ~x[0];
    const V t16 = x[0] ^ t15;
    const V t17 = t16 & ~x[4];
    const V t18 = t13 ^ t17;
    const V t19 = t18 & ~t6;
    const V t20 = t13 & x[3];
    const V t21 = t19 ^ t20;
    const V t22 = t21 & x[0];
    const V t23 = x[1] ^ t22;
    const V t24 = t23 & x[1];
    const V t25 = t18 ^ t24;
    const V t26 = x[4] & ~x[3];
    const V t27 = t23 ^ t26;
    const V t28 = t27 & ~x[5];
    const V t29 = x[5] | t28;
    const V t30 = t23 & ~x[3];
    const V t31 = t6 ^ t30;
    const V t32 = x[3] & ~x[4];
    const V t33 = t31 ^ t32;
    const V t34 = t33 & x[5];
    const V t35 = t29 & ~t34;
    const V t36 = x[4] | t29;
    const V t37 = x[1] ^ t34;
    const V t38 = t37 & x[3];
    const V t39 = t36 & ~t38;
    const V t40 = t39 & ~x[2];
    const V t41 = x[0] | t40;
    const V t42 = t10 & x[4];
    const V t43 = x[2] & ~t42;
    const V t44 = t41 | t43;
    const V t45 = t44 & ~x[0];
    const V t46 = t35 ^ t45;
    const V t47 = t27 ^ t31;
    const V t48 = t47 & x[0];
    const V t49 = x[1] ^ t48;
    const V t50 = x[2] ^ t32;
    const V t51 = t25 | t42;
    const V t52 = t51 & ~x[3];
    const V t53 = t50 ^ t52;
    const V t54 = t53 & ~x[0];
    const V t55 = t49 & ~t54;
    const V t56 = t55 & x[1];
    const V t57 = x[1] & ~t56;
    const V t58 = t26 | t54;
    const V t59 = t58 & x[2];
    const V t60 = t51 ^ t59;
    const V t61 = t60 & ~x[5];
    const V t62 = t47 ^ t61;
    const V t63 = t62 & ~x[1];
    const V t64 = t57 | t63;
    const V t65 = t25 | t29;
    const V t66 = t65 & x[4];
    const V t67 = t25 ^ t66;
    const V t68 = x[2] & ~x[1];
    const V t69 = t25 ^ t68;
    const V t70 = t69 & x[3];
    const V t71 = t67 ^ t70;
    const V t72 = t71 & ~x[0];
    const V t73 = t7 ^ t72;
    const V t74 = t27 & ~x[3];
    const V t75 = t33 ^ t74;
    const V t76 = x[4] & ~x[5];
    const V t77 = t68 & ~t76;
    const V t78 = t75 ^ t77;
    const V t79 = t78 & x[0];
    const V t80 = t73 | t79;
    y[0] = t80;
    y[1] = t46;
    y[2] = t64;
    y[3] = t25;
}

// 68 gates.
template <class V>
inline void S4(const V *x, V *y) {
    const V t6 = x[2] & ~x[3];
    const V t7 = x[0] & ~t6;
    const V t8 = x[2] ^ t7;
    const V t9 = t8 & x[4];
    const V t10 = x[4] & ~t9;
    const V t11 = x[2] & x[0];
    const V t12 = x[1] ^ t11;
    const V t13 = t12 & ~x[3];
    const V t14 = t8 ^ t13;
    const V t15 = t14 & ~x[4];
    const V t16 = t10 | t15;
    const V t17 = x[3] ^ t9;
    const V t18 = t17 & x[3];
    const V t19 = x[4] ^ t18;
    const V t20 = t19 & ~x[2];
    const V t21 = x[2] ^ t20;
    const V t22 = t17 & x[0];
    const V t23 = x[3] ^ t22;
    const V t24 = t23 & x[2];
    const V t25 = t21 & ~t24;
    const V t26 = t25 & ~x[1];
    const V t27 = t16 ^ t26;
    const V t28 = t12 & ~t6;
    const V t29 = t28 & x[1];
    const V t30 = t26 | t29;
    const V t31 = t6 & x[1];
    const V t32 = t17 & ~t31;
    const V t33 = t32 & x[0];
    const V t34 = t27 ^ t33;
    const V t35 = t34 & x[4];
    const V t36 = t30 ^ t35;
    const V t37 = t36 & ~x[5];
    const V t38 = t27 ^ t37;
    const V t39 = x[1] ^ t14;
    const V t40 = t36 & ~x[3];
    const V t41 = t27 ^ t40;
    const V t42 = t41 & ~x[1];
    const V t43 = t39 ^ t42;
    const V t44 = x[1] | t23;
    const V t45 = t44 & ~x[2];
    const V t46 = x[2] | t45;
    const V t47 = x[3] & ~t38;
    const V t48 = t47 & x[1];
    const V t49 = t46 & ~t48;
    const V t50 = t49 & ~x[4];
    const V t51 = t43 ^ t50;
    const V t52 = x[4] ^ t36;
    const V t53 = t21 ^ t51;
    const V t54 = t53 & ~x[0];
    const V t55 = t52 ^ t54;
    const V t56 = t27 & x[0];
    const V t57 = t21 & ~t56;
    const V t58 = t57 & ~x[1];
    const V t59 = t55 ^ t58;
    const V t60 = t59 & x[5];
    const V t61 = t51 ^ t60;
    const V t62 = x[5] ^ t36;
    const V t63 = t62 & x[5];
    const V t64 = t27 ^ t63;
    const V t65 = x[5] ^ t51;
    const V t66 = t59 & ~x[5];
    const V t67 = t65 ^ t66;
    const V t68 = x[3] & t55;
    const V t69 = t68 & ~x[4];
    const V t70 = t67 ^ t69;
    const V t71 = t70 & x[1];
    const V t72 = t67 & ~x[1];
    const V t73 = t72 | t71;
    y[0] = t38;
    y[1] = t64;
    y[2] = t73;
    y[3] = t61;
}

// 80 gates.
template <class V>
inline void S5(const V *x, V *y) {
    const V t6 = x[3] ^ x[4];
    const V t7 = x[1] ^ t6;
    const V t8 = t7 & ~x[2];
    const V t9 = x[4] ^ t8;
    const V t10 = t9 & x[1];
    const V t11 = t6 ^ t10;
    const V t12 = x[2] ^ x[4];
    const V t13 = t12 & ~x[1];
    const V t14 = x[5] | t13;
    const V t15 = t14 & x[3];
    const V t16 = x[0] ^ t15;
    const V t17 = t16 & x[0];
    const V t18 = t11 ^ t17;
    const V t19 = x[1] & t6;
    const V t20 = t7 & x[3];
    const V t21 = x[4] ^ t20;
    const V t22 = t21 & ~x[2];
    const V t23 = t19 ^ t22;
    const V t24 = t23 & x[0];
    const V t25 = x[0] & ~t24;
    const V t26 = t13 | t19;
    const V t27 = t26 & x[4];
    const V t28 = x[2] ^ t27;
    const V t29 = t28 & ~x[0];
    const V t30 = t25 | t29;
    const V t31 = t30 & x[5];
    const V t32 = t18 ^ t31;
    const V t33 = x[0] ^ t7;
    const V t34 = x[0] | x[4];
    const V t35 = t34 & ~x[2];
    const V t36 = t33 ^ t35;
    const V t37 = x[2] ^ t36;
    const V t38 = t37 & ~x[0];
    const V t39 = t9 ^ t38;
    const V t40 = t39 & ~x[3];
    const V t41 = t36 ^ t40;
    const V t42 = t7 & x[2];
    const V t43 = x[0] & ~t42;
    const V t44 = x[1] ^ t22;
    const V t45 = t44 & ~x[0];
    const V t46 = t43 | t45;
    const V t47 = t46 & ~x[3];
    const V t48 = x[3] ^ t47;
    const V t49 = t48 & x[5];
    const V t50 = t41 ^ t49;
    const V t51 = t50 & ~x[2];
    const V t52 = x[4] ^ t51;
    const V t53 = x[2] & ~t14;
    const V t54 = t53 & ~x[4];
    const V t55 = t52 | t54;
    const V t56 = t14 ^ t37;
    const V t57 = t56 & ~x[3];
    const V t58 = t55 ^ t57;
    const V t59 = t32 & ~x[3];
    const V t60 = t25 & ~t59;
    const V t61 = t32 & ~x[4];
    const V t62 = t13 | t61;
    const V t63 = t62 & ~x[3];
    const V t64 = x[0] & ~t63;
    const V t65 = t26 & ~x[5];
    const V t66 = t65 & x[3];
    const V t67 = t64 & ~t66;
    const V t68 = t67 & ~x[2];
    const V t69 = t60 ^ t68;
    const V t70 = t58 ^ t69;
    const V t71 = x[5] | t19;
    const V t72 = t71 & ~x[3];
    const V t73 = t36 ^ t72;
    const V t74 = t73 & ~x[0];
    const V t75 = t29 ^ t74;
    const V t76 = x[0] ^ t70;
    const V t77 = t76 & ~x[5];
    const V t78 = t58 ^ t77;
    const V t79 = t49 ^ t76;
    const V t80 = t79 & x[2];
    const V t81 = t10 | t80;
    const V t82 = t81 & ~x[4];
    const V t83 = t78 ^ t82;
    const V t84 = t83 & x[0];
    const V t85 = t75 | t84;
    y[0] = t70;
    y[1] = t50;
    y[2] = t85;
    y[3] = t32;
}

// 72 gates.
template <class V>
inline void S6(const V *x, V *y) {
    const V t6 = x[0] | x[5];
    const V t7 = x[0] & x[5];
    const V t8 = x[1] ^ t7;
    const V t9 = t8 & x[4];
    const V t10 = t6 ^ t9;
    const V t11 = x[0] ^ x[5];
    const V t12 = t11 & ~x[4];
    const V t13 = x[3] & ~t12;
    const V t14 = t13 & ~x[1];
    const V t15 = t10 ^ t14;
    const V t16 = x[4] | t8;
    const V t17 = t16 & x[1];
    const V t18 = t11 ^ t17;
    const V t19 = t18 & x[0];
    const V t20 = x[2] ^ t19;
    const V t21 = t20 & x[2];
    const V t22 = t15 ^ t21;
    const V t23 = x[4] ^ t20;
    const V t24 = t23 & ~x[5];
    const V t25 = t12 ^ t24;
    const V t26 = t25 & x[2];
    const V t27 = t16 ^ t26;
    const V t28 = t27 & ~x[3];
    const V t29 = t22 ^ t28;
    const V t30 = x[5] & ~x[0];
    const V t31 = x[2] | t30;
    const V t32 = t31 & x[4];
    const V t33 = t11 ^ t32;
    const V t34 = t33 & x[1];
    const V t35 = x[1] ^ t34;
    const V t36 = t27 & x[2];
    const V t37 = t33 ^ t36;
    const V t38 = t37 & ~x[1];
    const V t39 = t35 | t38;
    const V t40 = t39 & ~x[3];
    const V t41 = x[3] ^ t40;
    const V t42 = t9 | t18;
    const V t43 = x[4] | t19;
    const V t44 = t43 & x[2];
    const V t45 = t42 ^ t44;
    const V t46 = t18 & ~x[4];
    const V t47 = t39 ^ t46;
    const V t48 = t47 & x[5];
    const V t49 = t45 ^ t48;
    const V t50 = t49 & x[3];
    const V t51 = t41 & ~t50;
    const V t52 = t9 ^ t27;
    const V t53 = t52 & x[2];
    const V t54 = t23 ^ t53;
    const V t55 = x[0] & ~t20;
    const V t56 = t55 & x[5];
    const V t57 = t54 ^ t56;
    const V t58 = t42 & x[4];
    const V t59 = t51 ^ t58;
    const V t60 = t59 & ~x[5];
    const V t61 = t49 ^ t60;
    const V t62 = t61 & x[3];
    const V t63 = t57 ^ t62;
    const V t64 = t23 ^ t58;
    const V t65 = t49 & x[1];
    const V t66 = t64 ^ t65;
    const V t67 = t66 & ~x[3];
    const V t68 = x[3] | t67;
    const V t69 = t46 ^ t66;
    const V t70 = t69 & x[3];
    const V t71 = t68 & ~t70;
    const V t72 = t52 & ~x[2];
    const V t73 = t16 ^ t72;
    const V t74 = t73 & ~x[1];
    const V t75 = t17 | t74;
    const V t76 = t75 & x[0];
    const V t77 = t71 ^ t76;
    y[0] = t51;
    y[1] = t29;
    y[2] = t77;
    y[3] = t63;
}

// 75 gates.
template <class V>
inline void S7(const V *x, V *y) {
    const V t6 = x[0] ^ x[4];
    const V t7 = t6 ^ x[2];
    const V t8 = x[0] & ~x[2];
    const V t9 = t8 & x[4];
    const V t10 = x[3] & ~t9;
    const V t11 = t7 ^ t10;
    const V t12 = x[3] & x[4];
    const V t13 = t8 ^ t12;
    const V t14 = x[2] ^ t11;
    const V t15 = t14 & ~x[0];
    const V t16 = t13 | t15;
    const V t17 = t16 & x[1];
    const V t18 = t11 ^ t17;
    const V t19 = t18 & x[5];
    const V t20 = x[5] ^ t19;
    const V t21 = t10 & x[4];
    const V t22 = x[1] ^ t21;
    const V t23 = t22 & ~x[2];
    const V t24 = t11 ^ t23;
    const V t25 = t24 & ~x[5];
    const V t26 = t20 | t25;
    const V t27 = x[0] ^ t10;
    const V t28 = t27 & x[4];
    const V t29 = t11 ^ t28;
    const V t30 = t29 & ~x[1];
    const V t31 = t21 ^ t30;
    const V t32 = x[0] | t20;
    const V t33 = t32 & ~x[1];
    const V t34 = t7 ^ t33;
    const V t35 = t34 & ~x[3];
    const V t36 = t31 ^ t35;
    const V t37 = x[1] & x[0];
    const V t38 = t18 & ~x[0];
    const V t39 = t38 | t37;
    const V t40 = t39 & ~x[3];
    const V t41 = x[5] ^ t40;
    const V t42 = t17 ^ t24;
    const V t43 = t42 & x[3];
    const V t44 = t41 | t43;
    const V t45 = t44 & ~x[5];
    const V t46 = t36 ^ t45;
    const V t47 = t7 & ~x[5];
    const V t48 = x[1] ^ t47;
    const V t49 = t41 & x[1];
    const V t50 = t34 ^ t49;
    const V t51 = t50 & x[4];
    const V t52 = t20 ^ t51;
    const V t53 = t52 & ~x[0];
    const V t54 = t48 ^ t53;
    const V t55 = t10 & ~x[5];
    const V t56 = t55 & x[0];
    const V t57 = t14 ^ t56;
    const V t58 = t57 & ~x[1];
    const V t59 = x[3] & ~t58;
    const V t60 = t11 & x[5];
    const V t61 = t53 ^ t60;
    const V t62 = t61 & x[1];
    const V t63 = t59 & ~t62;
    const V t64 = t54 ^ t63;
    const V t65 = x[2] & ~x[5];
    const V t66 = t22 ^ t65;
    const V t67 = x[3] ^ t54;
    const V t68 = t67 & ~x[1];
    const V t69 = t62 | t68;
    const V t70 = t69 & ~x[4];
    const V t71 = t66 ^ t70;
    const V t72 = x[0] ^ t41;
    const V t73 = t72 & ~x[2];
    const V t74 = t50 & ~t73;
    const V t75 = t31 & x[4];
    const V t76 = t64 ^ t75;
    const V t77 = t76 & x[3];
    const V t78 = t74 ^ t77;
    const V t79 = t78 & x[0];
    const V t80 = t71 ^ t79;
    y[0] = t80;
    y[1] = t46;
    y[2] = t64;
    y[3] = t26;
}

// 72 gates.
template <class V>
inline void S8(const V *x, V *y) {
    const V t6 = x[1] & ~x[2];
    const V t7 = x[3] ^ t6;
    const V t8 = t7 & x[1];
    const V t9 = x[2] ^ t8;
    const V t10 = x[2] ^ x[3];
    const V t11 = t10 & ~x[1];
    const V t12 = t6 | t11;
    const V t13 = t12 & ~x[4];
    const V t14 = t9 ^ t13;
    const V t15 = t14 & ~x[0];
    const V t16 = x[0] | t15;
    const V t17 = x[1] ^ x[4];
    const V t18 = t9 & x[2];
    const V t19 = t17 ^ t18;
    const V t20 = t19 & x[0];
    const V t21 = t16 & ~t20;
    const V t22 = t6 & ~t14;
    const V t23 = t21 & ~x[4];
    const V t24 = x[3] ^ t23;
    const V t25 = t24 & ~x[1];
    const V t26 = t22 ^ t25;
    const V t27 = t26 & x[0];
    const V t28 = x[5] ^ t27;
    const V t29 = t28 & x[5];
    const V t30 = t21 ^ t29;
    const V t31 = x[0] ^ t12;
    const V t32 = t31 & ~x[4];
    const V t33 = x[4] | t32;
    const V t34 = x[2] ^ t11;
    const V t35 = t34 & ~x[0];
    const V t36 = t9 ^ t35;
    const V t37 = t36 & x[4];
    const V t38 = t33 & ~t37;
    const V t39 = t38 & x[5];
    const V t40 = x[5] ^ t39;
    const V t41 = t6 | t16;
    const V t42 = t41 & x[1];
    const V t43 = t31 ^ t42;
    const V t44 = t43 & x[4];
    const V t45 = x[5] | t44;
    const V t46 = t19 ^ t27;
    const V t47 = t46 & ~x[4];
    const V t48 = t45 | t47;
    const V t49 = t48 & ~x[5];
    const V t50 = t40 | t49;
    const V t51 = x[5] | t10;
    const V t52 = t51 & x[0];
    const V t53 = x[1] ^ t52;
    const V t54 = x[4] ^ t31;
    const V t55 = t54 & ~x[5];
    const V t56 = t12 ^ t55;
    const V t57 = t56 & ~x[2];
    const V t58 = t53 ^ t57;
    const V t59 = t7 & ~x[0];
    const V t60 = t6 ^ t59;
    const V t61 = t60 & ~x[5];
    const V t62 = x[5] | t61;
    const V t63 = t40 & ~x[0];
    const V t64 = x[3] ^ t63;
    const V t65 = t64 & x[5];
    const V t66 = t62 & ~t65;
    const V t67 = t66 & ~x[4];
    const V t68 = t58 ^ t67;
    const V t69 = t36 & x[3];
    const V t70 = t31 ^ t69;
    const V t71 = t70 & x[4];
    const V t72 = t7 ^ t71;
    const V t73 = t72 & x[5];
    const V t74 = t38 ^ t73;
    const V t75 = x[0] & t6;
    const V t76 = t75 & ~x[4];
    const V t77 = t74 & ~t76;
    y[0] = t50;
    y[1] = t30;
    y[2] = t68;
    y[3] = t77;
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
