// Values a deployment sets when the interface is built (ui/.env, or VITE_… variables in the
// build's environment): who makes and distributes this build and how to reach them.

export const maker: string = import.meta.env.VITE_BRIVANE_MAKER;
export const rightsHolderLine: string = import.meta.env.VITE_BRIVANE_RIGHTS_LINE;
export const contactEmail: string = import.meta.env.VITE_BRIVANE_CONTACT_EMAIL;
