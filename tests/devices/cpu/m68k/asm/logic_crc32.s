| CRC-32 (reflected, polynomial 0xEDB88320) without a table: one BTST,
| LSR and EOR per bit.
	.include "m68k_test.inc"
	.include "alu_check.inc"
	TEST_VECTORS start
	.globl	start
start:
	move.l	#EXC_LOG,(EXC_LOG_PTR).l
	lea	(digits).l,%a0
	moveq	#digits_end-digits-1,%d2
	bsr.w	crc32
	EXPECT_L 0xcbf43926, %d0
	CHECKPOINT 1
	lea	(fox).l,%a0
	moveq	#fox_end-fox-1,%d2
	bsr.w	crc32
	EXPECT_L 0x414fa339, %d0
	CHECKPOINT 2
	EXIT 0

| d0 = CRC-32 of the d2 + 1 bytes at a0; d1, d3 and d5 are scratch.
crc32:
	moveq	#-1,%d0
	move.l	#0xedb88320,%d5
.Lbyte:
	moveq	#0,%d1
	move.b	(%a0)+,%d1
	eor.l	%d1,%d0
	moveq	#7,%d3
.Lbit:
	btst	#0,%d0
	beq.s	.Leven
	lsr.l	#1,%d0
	eor.l	%d5,%d0
	bra.s	.Lnext
.Leven:
	lsr.l	#1,%d0
.Lnext:
	dbf	%d3,.Lbit
	dbf	%d2,.Lbyte
	not.l	%d0
	rts

digits:	.ascii	"123456789"
digits_end:
fox:	.ascii	"The quick brown fox jumps over the lazy dog"
fox_end:
	.even
	TEST_STUBS
