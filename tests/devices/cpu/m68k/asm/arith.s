| Integer arithmetic, self-checking: multi-precision sums and differences
| chained through X (register and -(An) forms), negation of multi-word
| values, and compares driving every conditional branch. Each failing check
| writes its own number to the failure mailbox.
	.include "m68k_test.inc"

| Its own vectors: the program is longer than the space below the shared
| stubs' log, so it keeps its stack at 0x8000 and sends every exception to
| one handler that reports it.
	.equ	ARITH_STACK, 0x00008000
	.section .vectors,"a"
	.long	ARITH_STACK, start
	.rept	46
	.long	unexpected
	.endr
	.text

| Condition codes, as CHECK_CCR but without ANDI: the 68070 reads SR bits
| 5-7 as 0, so the low byte of SR is the CCR.
	.macro	CHECK_FLAGS ccr_value
	move.w	%sr,-(%a7)
	cmpi.b	#\ccr_value,1(%a7)
	addq.l	#2,%a7
	beq.s	.Lok\@
	move.w	#\@,(MAILBOX+4).l
.Lok\@:
	.endm

| The branch must be taken.
	.macro	TAKEN cc
	b\cc\().s	.Lt\@
	move.w	#\@,(MAILBOX+4).l
.Lt\@:
	.endm

| The branch must fall through.
	.macro	NOT_TAKEN cc
	b\cc\().s	.Lf\@
	bra.s	.Ln\@
.Lf\@:
	move.w	#\@,(MAILBOX+4).l
.Ln\@:
	.endm

| Compares d0 with d1 (flags of d0 - d1) and checks all fourteen
| conditional branches: `yes` lists those taken, `no` the others.
	.macro	COMPARE_BRANCHES a, b, c1, c2, c3, c4, c5, c6, c7, n1, n2, n3, n4, n5, n6, n7
	move.l	#\a,%d0
	move.l	#\b,%d1
	.irp	cc, \c1, \c2, \c3, \c4, \c5, \c6, \c7
	cmp.l	%d1,%d0
	TAKEN	\cc
	.endr
	.irp	cc, \n1, \n2, \n3, \n4, \n5, \n6, \n7
	cmp.l	%d1,%d0
	NOT_TAKEN \cc
	.endr
	.endm

	.globl	start
start:

	CHECKPOINT 1
| 64-bit register sum: 0x00000001_ffffffff + 0x00000002_00000001.
	move.l	#0x00000001,%d0
	move.l	#0xffffffff,%d1
	move.l	#0x00000002,%d2
	move.l	#0x00000001,%d3
	add.l	%d3,%d1
	addx.l	%d2,%d0
	CHECK_FLAGS 0
	CHECK_EQ_L 0, %d1
	CHECK_EQ_L 4, %d0
| 0xffffffff_ffffffff + 1: zero with a carry out; Z survives the chain.
	moveq	#-1,%d0
	moveq	#-1,%d1
	moveq	#0,%d2
	moveq	#1,%d3
	add.l	%d3,%d1
	addx.l	%d2,%d0
	CHECK_FLAGS 0x15
	CHECK_EQ_L 0, %d0
| 64-bit register difference: 0x00000001_00000000 - 1.
	moveq	#1,%d0
	moveq	#0,%d1
	moveq	#0,%d2
	moveq	#1,%d3
	sub.l	%d3,%d1
	subx.l	%d2,%d0
	CHECK_FLAGS 0
	CHECK_EQ_L 0xffffffff, %d1
	CHECK_EQ_L 0, %d0
| 0 - 1 over 64 bits: all ones with a borrow out.
	moveq	#0,%d0
	moveq	#0,%d1
	sub.l	%d3,%d1
	subx.l	%d2,%d0
	CHECK_FLAGS 0x19
	CHECK_EQ_L 0xffffffff, %d0
| Word and byte chains.
	move.l	#0x1234ffff,%d0
	move.l	#0x5678ffff,%d1
	add.w	%d3,%d1
	addx.w	%d2,%d0
	CHECK_FLAGS 0x15
	CHECK_EQ_L 0x12340000, %d0
	CHECK_EQ_L 0x56780000, %d1
	move.l	#0xaabbcc00,%d0
	move.l	#0x11223300,%d1
	sub.b	%d3,%d1
	subx.b	%d2,%d0
	CHECK_FLAGS 0x19
	CHECK_EQ_L 0xaabbccff, %d0
	CHECK_EQ_L 0x112233ff, %d1

	CHECKPOINT 2
| 128-bit sums and differences in memory with -(An),-(An).
	lea	(big_a+16).l,%a0
	lea	(big_b+16).l,%a1
	move.w	#4,%ccr
	addx.l	-(%a0),-(%a1)
	addx.l	-(%a0),-(%a1)
	addx.l	-(%a0),-(%a1)
	addx.l	-(%a0),-(%a1)
	CHECK_FLAGS 0
	move.l	(big_b).l,%d0
	CHECK_EQ_L 0x00000002, %d0
	move.l	(big_b+4).l,%d0
	CHECK_EQ_L 0, %d0
	move.l	(big_b+8).l,%d0
	CHECK_EQ_L 0, %d0
	move.l	(big_b+12).l,%d0
	CHECK_EQ_L 0, %d0
	lea	(big_b).l,%a2
	cmpa.l	%a2,%a1
	TAKEN	eq
| big_b - big_a gives back the old big_b.
	lea	(big_a+16).l,%a0
	lea	(big_b+16).l,%a1
	move.w	#4,%ccr
	.rept	4
	subx.l	-(%a0),-(%a1)
	.endr
	CHECK_FLAGS 0
	move.l	(big_b).l,%d0
	CHECK_EQ_L 0x00000001, %d0
	move.l	(big_b+12).l,%d0
	CHECK_EQ_L 0x00000001, %d0
| A value minus itself: zero, so Z set at the start stays set.
	lea	(big_a+16).l,%a0
	lea	(big_c+16).l,%a1
	move.w	#4,%ccr
	.rept	4
	subx.l	-(%a0),-(%a1)
	.endr
	CHECK_FLAGS 4
| Word-wide 64-bit sum through the stack-sized byte rows' neighbour.
	lea	(small_a+8).l,%a0
	lea	(small_b+8).l,%a1
	move.w	#4,%ccr
	.rept	4
	addx.w	-(%a0),-(%a1)
	.endr
	CHECK_FLAGS 0x11
	move.l	(small_b).l,%d0
	CHECK_EQ_L 0x00000000, %d0
	move.l	(small_b+4).l,%d0
	CHECK_EQ_L 0x00000001, %d0

	CHECKPOINT 3
| NEG/NEGX of multi-word values: -(0x00000000_00000001).
	moveq	#0,%d0
	moveq	#1,%d1
	neg.l	%d1
	negx.l	%d0
	CHECK_FLAGS 0x19
	CHECK_EQ_L 0xffffffff, %d0
	CHECK_EQ_L 0xffffffff, %d1
| -0 over 64 bits: zero, Z kept, no borrow.
	moveq	#0,%d0
	moveq	#0,%d1
	neg.l	%d1
	negx.l	%d0
	CHECK_FLAGS 4
| -(0x00000001_00000000_00000000) in memory.
	lea	(neg_v+12).l,%a0
	neg.l	-(%a0)
	negx.l	-(%a0)
	negx.l	-(%a0)
	CHECK_FLAGS 0x19
	move.l	(neg_v).l,%d0
	CHECK_EQ_L 0xffffffff, %d0
	move.l	(neg_v+4).l,%d0
	CHECK_EQ_L 0, %d0
	move.l	(neg_v+8).l,%d0
	CHECK_EQ_L 0, %d0

	CHECKPOINT 4
| Compares driving every conditional branch (d0 - d1).
	COMPARE_BRANCHES 5, 3, hi, cc, ne, vc, pl, ge, gt, ls, cs, eq, vs, mi, lt, le
	COMPARE_BRANCHES 3, 5, ls, cs, ne, vc, mi, lt, le, hi, cc, eq, vs, pl, ge, gt
	COMPARE_BRANCHES 7, 7, eq, ls, cc, ge, le, vc, pl, ne, hi, cs, gt, lt, vs, mi
	COMPARE_BRANCHES 0x80000000, 1, vs, pl, lt, le, hi, cc, ne, vc, mi, ge, gt, ls, cs, eq
	COMPARE_BRANCHES 1, 0xffffffff, cs, ls, gt, ge, pl, ne, vc, cc, hi, lt, le, mi, eq, vs
	COMPARE_BRANCHES 0x7fffffff, 0xffffffff, vs, mi, ge, gt, cs, ls, ne, vc, pl, lt, le, cc, hi, eq
| The other compare forms.
	movea.l	#0xffff8000,%a0
	cmpa.w	#0x8000,%a0
	TAKEN	eq
	move.l	#0x12345678,%d4
	cmpi.b	#0x78,%d4
	TAKEN	eq
	cmpi.w	#0x5679,%d4
	TAKEN	lt
	lea	(text_a).l,%a0
	lea	(text_b).l,%a1
	cmpm.b	(%a0)+,(%a1)+
	TAKEN	eq
	cmpm.b	(%a0)+,(%a1)+
	TAKEN	eq
	cmpm.b	(%a0)+,(%a1)+
	TAKEN	hi
	tst.l	%d4
	TAKEN	gt
	clr.w	%d4
	TAKEN	eq
	CHECK_EQ_L 0x12340000, %d4
	subq.l	#1,%d4
	addq.w	#2,%d4
	CHECK_EQ_L 0x12330001, %d4

	EXIT 0
.Lhalt:
	bra.s	.Lhalt

	.globl	unexpected
unexpected:
	move.w	#0xffff,(MAILBOX+4).l
	EXIT 1
	bra.s	.Lhalt

	.align	2
big_a:	.long	0x00000000, 0xffffffff, 0xffffffff, 0xffffffff
big_b:	.long	0x00000001, 0x00000000, 0x00000000, 0x00000001
big_c:	.long	0x00000000, 0xffffffff, 0xffffffff, 0xffffffff
small_a: .word	0xffff, 0xffff, 0xffff, 0xffff
small_b: .word	0x0000, 0x0000, 0x0000, 0x0002
neg_v:	.long	0x00000001, 0x00000000, 0x00000000
text_a:	.byte	'a', 'b', 'c', 0
text_b:	.byte	'a', 'b', 'd', 0

