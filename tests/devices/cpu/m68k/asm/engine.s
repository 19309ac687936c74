| Exception chains of the core: ILLEGAL, line 1010 and line 1111, each
| handler raising the next exception.
	.section .vectors,"a"
	.long	0x00001000		| initial supervisor stack pointer
	.long	start			| initial program counter
	.org	4*4
	.long	illegal_handler		| vector 4
	.org	10*4
	.long	line_a_handler		| vector 10
	.long	line_f_handler		| vector 11

	.text
	.globl	start
start:
	.word	0x4afc			| ILLEGAL
illegal_handler:
	.word	0xa123			| line 1010
line_a_handler:
	.word	0xf456			| line 1111
line_f_handler:
	.word	0x4afc			| ILLEGAL again
