| A 32 x 32 -> 64-bit unsigned multiply from four MULU.W partial products.
| The sums go through a carry-save adder of AND, EOR and LSL, so the
| program needs nothing of the add instructions.
	.include "m68k_test.inc"
	.include "alu_check.inc"
	TEST_VECTORS start
	.globl	start
start:
	move.l	#EXC_LOG,(EXC_LOG_PTR).l
	lea	(cases).l,%a3
	moveq	#(cases_end-cases)/16-1,%d1
	move.w	%d1,(count).l
.Lcase:
	move.l	(%a3)+,%d0
	move.l	(%a3)+,%d1
	bsr.w	mul32
	move.l	(%a3)+,%d7
	eor.l	%d2,%d7
	beq.s	.Lhigh_ok
	move.w	#1,(MAILBOX+4).l
.Lhigh_ok:
	move.l	(%a3)+,%d7
	eor.l	%d3,%d7
	beq.s	.Llow_ok
	move.w	#2,(MAILBOX+4).l
.Llow_ok:
	move.w	(count).l,%d1
	move.w	%d1,(MAILBOX+2).l
	dbf	%d1,.Lnext_case
	EXIT 0
.Lnext_case:
	move.w	%d1,(count).l
	bra.s	.Lcase

| d2:d3 = d0 x d1; d4-d7 and a0 are scratch.
mul32:
	move.l	%d0,%d3
	mulu.w	%d1,%d3			| p0 = lo(a) lo(b)
	move.l	%d0,%d2
	swap	%d2
	move.l	%d1,%d4
	swap	%d4
	mulu.w	%d4,%d2			| p3 = hi(a) hi(b)
	move.l	%d0,%d4
	swap	%d4
	mulu.w	%d1,%d4			| p1 = hi(a) lo(b)
	move.l	%d1,%d5
	swap	%d5
	mulu.w	%d0,%d5			| p2 = lo(a) hi(b)
	bsr.w	add32			| mid = p1 + p2, carry worth 2^48
	move.l	%d7,%d1
	move.l	%d4,%d0
	moveq	#16,%d6
	lsl.l	%d6,%d4
	move.l	%d3,%d5
	bsr.w	add32			| low = p0 + (mid << 16)
	move.l	%d4,%d3
	movea.l	%d7,%a0
	moveq	#16,%d6
	lsr.l	%d6,%d0
	lsl.l	%d6,%d1
	or.l	%d1,%d0			| mid >> 16 and the carry's bit 16 do not overlap
	move.l	%d2,%d4
	move.l	%d0,%d5
	bsr.w	add32
	move.l	%a0,%d5
	bsr.w	add32			| + the carry out of the low long
	move.l	%d4,%d2
	rts

| d4 = d4 + d5, d7 = the carry out (0 or 1); d5 and d6 are scratch.
add32:
	moveq	#0,%d7
.Lround:
	move.l	%d5,%d5
	beq.s	.Ldone
	move.l	%d4,%d6
	and.l	%d5,%d6
	eor.l	%d5,%d4
	lsl.l	#1,%d6
	bcc.s	.Lno_carry
	bset	#0,%d7
.Lno_carry:
	move.l	%d6,%d5
	bra.s	.Lround
.Ldone:
	rts

	.even
| a, b, high and low longs of the product
cases:
	.long	0x12345678, 0x9abcdef1, 0x0b00ea4e, 0x366176f8
	.long	0xffffffff, 0xffffffff, 0xfffffffe, 0x00000001
	.long	0x0000ffff, 0x00010001, 0x00000000, 0xffffffff
	.long	0x80000000, 0x00000002, 0x00000001, 0x00000000
	.long	0xdeadbeef, 0x00000000, 0x00000000, 0x00000000
	.long	0xfedcba98, 0x76543210, 0x75cd9046, 0x541d5980
cases_end:
count:	.word	0
	TEST_STUBS
