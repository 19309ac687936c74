| Long division of a 96-bit number by a 16-bit divisor, one DIVU.W per
| word: each remainder stays in the high word for the next step.
	.include "m68k_test.inc"
	.include "alu_check.inc"
	TEST_VECTORS start
	.globl	start
start:
	move.l	#EXC_LOG,(EXC_LOG_PTR).l
	lea	(dividend_a).l,%a0
	move.w	#0x1234,%d3
	bsr.w	divide
	EXPECT_L 0x1b0, %d0
	lea	(quotient).l,%a0
	lea	(quotient_a).l,%a1
	EXPECT_WORDS 6
	CHECKPOINT 1
	lea	(dividend_b).l,%a0
	move.w	#0xffff,%d3
	bsr.w	divide
	EXPECT_L 0, %d0
	lea	(quotient).l,%a0
	lea	(quotient_b).l,%a1
	EXPECT_WORDS 6
	CHECKPOINT 2
	EXIT 0

| Divides the six words at a0 by d3.w into `quotient`; d0 = remainder.
divide:
	lea	(quotient).l,%a1
	moveq	#0,%d0
	moveq	#5,%d2
.Lword:
	move.w	(%a0)+,%d0
	divu.w	%d3,%d0
	bvc.s	.Lfits
	move.w	#99,(MAILBOX+4).l	| cannot happen: the remainder is below d3
.Lfits:
	move.w	%d0,(%a1)+
	dbf	%d2,.Lword
	swap	%d0
	andi.l	#0xffff,%d0
	rts

	.even
dividend_a:	.word	0x0123, 0x4567, 0x89ab, 0xcdef, 0xfedc, 0xba98
quotient_a:	.word	0x0000, 0x1000, 0x4c01, 0x6906, 0xb2de, 0xc1a2
dividend_b:	.word	0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff
quotient_b:	.word	0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001
quotient:	.space	12
	TEST_STUBS
