| Multiply and divide: MULU, MULS, DIVU and DIVS with results that never
| overflow, 5,000 passes.
	.include "bench_common.inc"
	BENCH_VECTORS start
	.globl	start
start:
	move.l	#12345,%d1
	move.w	#4999,%d7
.Lloop:
	move.w	%d7,%d0
	mulu.w	#40503,%d0
	divu.w	#4099,%d0
	move.w	%d7,%d3
	muls.w	#-1234,%d3
	divs.w	#-311,%d3
	add.w	%d0,%d1
	add.w	%d3,%d1
	dbf	%d7,.Lloop
	EXIT	0
