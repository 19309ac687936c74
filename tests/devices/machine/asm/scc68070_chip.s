| SCC68070 programs on the test machine. MODE (in plane 0, set by the test
| before the first slice) picks one:
| 1 INT1: waits with the mask at 7 until GO, then lowers it; the level-5
|   handler (vector 61) records LIR.
| 2 timer 0 at PICR1 level 3 (vector 59): three overflows of 256 counts,
|   each handler clears TSR bit 7.
| 3 RESET: programs every block, runs RESET, reads everything back.
| 4 DMA and MMU words as a program writes and reads them.

	.include "cdi_test.inc"
	.equ	MODE, 0x1000
	.equ	GO, 0x1002
	.equ	COUNT, 0x1004

	RESET_VECTORS
	.globl	start
start:
	clr.w	(COUNT).l
	move.w	(MODE).l,%d0
	cmpi.w	#1,%d0
	beq.w	int1_test
	cmpi.w	#2,%d0
	beq.w	timer_test
	cmpi.w	#3,%d0
	beq.w	reset_test
	cmpi.w	#4,%d0
	beq.w	dma_test
	EXIT	0xbad

| 1 ------------------------------------------------------------------------
	.globl	int1_test, int1_wait
int1_test:
	SET_VECTOR 61, int1_handler
	move.b	#0x50,(SCC_LIR).l
	CHECKPOINT 1
int1_wait:
	tst.w	(GO).l
	beq.s	int1_wait
	move.w	#0x2000,%sr
	move.w	#200,%d1
1:	dbra	%d1,1b
	RESULT_W (COUNT).l
	EXIT	1

int1_handler:
	RESULT_B SCC_LIR
	addq.w	#1,(COUNT).l
	rte

| 2 ------------------------------------------------------------------------
	.globl	timer_test
timer_test:
	SET_VECTOR 59, timer_handler
	move.b	#0x03,(SCC_PICR1).l
	move.w	#0xff00,(SCC_RR).l
	move.w	#0xff00,(SCC_T0).l
	move.w	#0x2000,%sr
1:	cmpi.w	#3,(COUNT).l
	bcs.s	1b
	move.w	#0x2700,%sr
	RESULT_W (COUNT).l
	RESULT_W (SCC_TSR).l
	EXIT	2

timer_handler:
	move.b	#0x80,(SCC_TSR).l	| high byte: ones clear the flags
	addq.w	#1,(COUNT).l
	rte

| 3 ------------------------------------------------------------------------
	.globl	reset_test
reset_test:
	move.b	#0x11,(SCC_IDR).l
	move.b	#0x22,(SCC_IAR).l
	move.b	#0x33,(SCC_ISR).l
	move.b	#0x44,(SCC_ICR).l
	move.b	#0x15,(SCC_ICCR).l
	move.b	#0x13,(SCC_UMR).l
	move.b	#0x77,(SCC_UCSR).l
	move.b	#0x01,(SCC_UCR).l	| receiver only: the two bytes stay queued
	move.b	#0x41,(SCC_UTHR).l
	move.b	#0x42,(SCC_UTHR).l
	move.b	#0x55,(SCC_TCR).l
	move.w	#0x1234,(SCC_RR).l
	move.w	#0x9abc,(SCC_T1).l
	move.w	#0xdef0,(SCC_T2).l
	move.b	#0x50,(SCC_LIR).l
	move.b	#0x03,(SCC_PICR1).l
	move.b	#0x45,(SCC_PICR2).l
	move.w	#0x1280,(SCC_DMA1+0x04).l
	move.w	#0x0010,(SCC_DMA1+0x0a).l
	move.l	#0x00201000,(SCC_DMA1+0x0c).l
	move.w	#0x0201,(SCC_MMU).l
	move.w	#0x4321,(SCC_MMU+0x40).l
	move.w	#0xfff0,(SCC_T0).l	| 16 counts: 1,536 cycles
	CHECKPOINT 1
	reset
	CHECKPOINT 2
	RESULT_B SCC_IDR		| 0
	RESULT_B SCC_IAR
	RESULT_B SCC_ISR
	RESULT_B SCC_ICR
	RESULT_B SCC_ICCR
	RESULT_B SCC_UMR		| 5
	RESULT_B SCC_UCSR
	RESULT_B SCC_UCR
	RESULT_B SCC_UTHR
	RESULT_W (SCC_TSR).l
	RESULT_W (SCC_RR).l		| 10
	RESULT_W (SCC_T0).l
	RESULT_W (SCC_T1).l
	RESULT_W (SCC_T2).l
	RESULT_B SCC_LIR
	RESULT_B SCC_PICR1		| 15
	RESULT_B SCC_PICR2
	RESULT_W (SCC_DMA1+0x04).l
	RESULT_W (SCC_DMA1+0x0a).l
	RESULT_L (SCC_DMA1+0x0c).l	| 19, 20
	RESULT_W (SCC_MMU).l
	RESULT_W (SCC_MMU+0x40).l
	RESULT_B SCC_USR		| 23
| Both directions on again for a dozen character times: an emptied
| receive queue raises nothing, an emptied transmit queue sends nothing,
| and the stopped timer does not overflow.
	move.b	#0x77,(SCC_UCSR).l
	move.b	#0x05,(SCC_UCR).l
	move.w	#2000,%d1
1:	dbra	%d1,1b
	RESULT_B SCC_USR		| 24
	RESULT_W (SCC_TSR).l		| 25
	EXIT	3

| 4 ------------------------------------------------------------------------
	.globl	dma_test
dma_test:
	move.w	#0x1280,(SCC_DMA1+0x04).l
	move.w	#0x3404,(SCC_DMA1+0x06).l
	move.w	#0x0010,(SCC_DMA1+0x0a).l
	move.w	#0x1234,(SCC_DMA1+0x0c).l
	move.w	#0x5678,(SCC_DMA1+0x0e).l
	move.l	#0xdeadbeef,(SCC_DMA1+0x14).l
	move.w	#0x5600,(SCC_DMA2+0x04).l
	move.w	#0x0020,(SCC_DMA2+0x0a).l
	move.l	#0x00200000,(SCC_DMA2+0x0c).l
	move.w	#0xffff,(SCC_DMA1+0x02).l	| no register here
	move.b	#0x9a,(SCC_MMU+0x44).l		| high byte only: ignored
	move.b	#0x7b,(SCC_MMU+0x4d).l		| descriptor 1 segment
	move.w	#0x12c3,(SCC_MMU).l
	RESULT_W (SCC_DMA1+0x02).l		| 0
	RESULT_W (SCC_DMA1+0x06).l
	RESULT_L (SCC_DMA1+0x0c).l		| 2, 3
	RESULT_W (SCC_MMU).l			| 4
	RESULT_W (SCC_MMU+0x44).l
	RESULT_W (SCC_MMU+0x4c).l
	RESULT_W (SCC_DMA1+0x18).l		| 7: unlisted
	EXIT	4
