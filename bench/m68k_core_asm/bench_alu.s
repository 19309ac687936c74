| Register ALU loop: MOVEQ, ADD, EOR, LSL #n and DBF, 50,000 passes.
	.include "bench_common.inc"
	BENCH_VECTORS start
	.globl	start
start:
	moveq	#0,%d1
	moveq	#0,%d2
	moveq	#0,%d3
	move.w	#199,%d7
.Louter:
	move.w	#249,%d6
.Linner:
	moveq	#5,%d0
	add.l	%d0,%d1
	eor.l	%d1,%d2
	lsl.l	#3,%d2
	add.l	%d2,%d3
	eor.l	%d3,%d1
	dbf	%d6,.Linner
	dbf	%d7,.Louter
	EXIT	0
